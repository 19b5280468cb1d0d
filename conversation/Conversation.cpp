// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The stages of a game: answer and key handlers, and the one-shot steps.
#include "conversation/Conversation.h"

#include <algorithm>
#include <string_view>

#include "knowledge/Cp1252.h"

namespace conversation {

using knowledge::Answer;
using knowledge::NodeKind;

Conversation::Conversation(Window& window, knowledge::BrainTree& tree, knowledge::BrainFile& file)
    : window_(window), tree_(tree), file_(file), pacer_(window) {}

// ---- The greeting.

std::string Conversation::nameFor(const std::string& typedName) {
  return typedName.empty() ? std::string(kDefaultName) : typedName;
}

void Conversation::greet(const std::string& typedName) {
  playerName_ = nameFor(typedName);
  window_.setVisible(Control::brainBox, true);
  window_.setVisible(Control::face, true);
  pacer_.startClockFirst(ticks::kGreeting);
  speak(lines::kHelloPrefix + playerName_ + lines::kHelloSuffix);
}

// ---- Clicks and keys: record, move, arm. Nothing is spoken here.

// One answer per question: while a step that an answer leads to is armed and
// has not yet run, the stage and the node are still those of the question
// before, so a further click (a double click, or clicks queued while the game
// was busy) would walk past the node just reached, or past a guess before it
// is heard. Such a click is ignored entirely. Main armed by the choice of a
// brain counts too: until it runs, the stage is still the last game's.
bool Conversation::answerPending() const {
  for (Timer t : {Timer::Main, Timer::WordIs, Timer::Cheater, Timer::BranchFull, Timer::Righto, Timer::Wrongo,
                  Timer::NoRoom, Timer::AdjustEnd}) {
    if (window_.interval(t) == kArmed) return true;
  }
  return false;
}

void Conversation::Yes_Click() {
  if (answerPending()) return;
  answer_ = Answer::Yes;
  if (stage_ == Stage::Main) {
    tree_.followAnswer(Answer::Yes);
    arm(Timer::Main);
  }
  if (stage_ == Stage::YesOrNo) arm(Timer::Righto);
  if (stage_ == Stage::AdjustEnd) arm(Timer::AdjustEnd);
}

void Conversation::No_Click() {
  if (answerPending()) return;
  answer_ = Answer::No;
  if (stage_ == Stage::Main) {
    tree_.followAnswer(Answer::No);
    arm(Timer::Main);
  }
  if (stage_ == Stage::YesOrNo) arm(Timer::Wrongo);
  if (stage_ == Stage::AdjustEnd) arm(Timer::AdjustEnd);
}

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Nothing but blanks and question marks (the empty text included): no word
// and no question, only a slip of the keys.
bool holdsNothing(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return isBlank(c) || c == '?'; });
}

// The word that Enter takes from the box: its text less every trailing "?".
std::string wordAsTaken(std::string_view boxText) {
  while (!boxText.empty() && boxText.back() == '?') boxText.remove_suffix(1);
  return std::string(boxText);
}

}  // namespace

// Enter takes the box's text as the word (Stage::NewClue) or the question
// (Compare) only when it holds more than blanks and question marks; the word
// loses its trailing "?" so that it can never be read as a question. Enter
// itself never goes into the box, so a second Enter before the step has run
// takes the same text again (the step still runs once). An Enter that is not
// taken also empties the box and arms nothing: the player types again.
void Conversation::InputWord_KeyPress(int& KeyIn) {
  if (KeyIn >= 0 && KeyIn <= 255) KeyIn = knowledge::upperCp1252(static_cast<unsigned char>(KeyIn));
  std::string text = window_.text(Control::InputWord);
  if (KeyIn == 13 && (stage_ == Stage::NewClue || stage_ == Stage::Compare)) {
    KeyIn = 0;
    if (holdsNothing(text)) {
      window_.setText(Control::InputWord, "");
      typedText_.clear();
      return;
    }
    if (stage_ == Stage::NewClue) {
      text = wordAsTaken(text);
      arm(Timer::NewClue);
    } else {
      arm(Timer::Compare);
    }
  }
  typedText_ = std::move(text);
}

// A brain that loads starts a game. One that does not changes nothing in the
// table; the list goes away until the Unreadable step has said so.
void Conversation::brainBox_Click() {
  lastError_.clear();
  if (!file_.loadBrain(window_.chosenBrain(), &lastError_)) {
    window_.setVisible(Control::brainBox, false);
    arm(Timer::Unreadable);
    return;
  }
  window_.setVisible(Control::Yes, true);
  window_.setVisible(Control::No, true);
  window_.setVisible(Control::brainBox, false);
  arm(Timer::Main);
  window_.setVisible(Control::Hat, true);
}

// ---- The steps.

void Conversation::Main_Timer() {
  disarm(Timer::Main);
  pacer_.startClock();
  pacer_.setTalkTicks(tree_.nodeIndex() == 0 ? ticks::kPrompt : ticks::kQuestion);
  // Answers below a node whose children lie outside the table: nothing to read.
  if (tree_.isPastTable()) {
    arm(Timer::BranchFull);
    return;
  }
  nodeText_ = tree_.textAt(tree_.nodeIndex());
  const NodeKind kind = knowledge::kindOf(nodeText_);
  if (kind == NodeKind::DeadEnd) {
    arm(Timer::Cheater);
    return;
  }
  if (kind == NodeKind::Word) {
    arm(Timer::WordIs);
    pacer_.setTalkTicks(ticks::kWordNode);
  }
  if (kind == NodeKind::Question) speak(nodeText_);
  stage_ = Stage::Main;
}

void Conversation::WordIs_Timer() {
  disarm(Timer::WordIs);
  speak(lines::kWellPrefix + playerName_ + lines::kWellSuffix);
  speak(nodeText_);
  speak(lines::kAmIRight);
  pacer_.start(ticks::kWordIs);
  stage_ = Stage::YesOrNo;
}

void Conversation::Righto_Timer() {
  disarm(Timer::Righto);
  pacer_.start(ticks::kRighto);
  speak(lines::kRighto);
  window_.setVisible(Control::Yes, false);
  window_.setVisible(Control::No, false);
  window_.setVisible(Control::brainBox, true);
}

void Conversation::Wrongo_Timer() {
  disarm(Timer::Wrongo);
  // No lesson fits at this node: say so before anything is typed.
  if (!knowledge::BrainTree::lessonFits(tree_.nodeIndex())) {
    arm(Timer::NoRoom);
    return;
  }
  speak(lines::kWrongo);
  pacer_.start(ticks::kWrongo);
  window_.setVisible(Control::Hat, false);
  window_.setVisible(Control::InputWord, true);
  window_.setEnabled(Control::InputWord, true);
  window_.setFocus(Control::InputWord);
  stage_ = Stage::NewClue;
}

void Conversation::NewClue_Timer() {
  disarm(Timer::NewClue);
  pacer_.start(ticks::kNewClue);
  speak(lines::kTypeQuestion);
  speak(typedText_);
  speak(lines::kFrom);
  speak(nodeText_);
  newWord_ = typedText_;
  window_.setText(Control::InputWord, "");
  stage_ = Stage::Compare;
}

void Conversation::Compare_Timer() {
  disarm(Timer::Compare);
  window_.setEnabled(Control::Yes, true);
  window_.setEnabled(Control::No, true);
  if (typedText_.empty() || typedText_.back() != '?') typedText_ += '?';
  speak(lines::kDoesTheQuestion);
  speak(typedText_);
  speak(lines::kDescribe);
  speak(newWord_);
  pacer_.start(ticks::kCompare);
  window_.setEnabled(Control::InputWord, false);
  window_.setVisible(Control::InputWord, false);
  window_.setText(Control::InputWord, "");
  stage_ = Stage::AdjustEnd;
}

// The lesson is saved against what the brain file holds now, since another
// game may have saved since this one loaded it (see BrainFile::saveLesson);
// afterwards the table holds what the file holds. When the lesson cannot be
// saved the player hears so in place of the thanks and the game ends in
// Stage::PLAY.
void Conversation::AdjustEnd_Timer() {
  disarm(Timer::AdjustEnd);
  lastError_.clear();
  bool saved = false;
  if (knowledge::BrainTree::lessonFits(tree_.nodeIndex())) {
    saved =
        file_.saveLesson(knowledge::Lesson::at(tree_, answer_.value_or(Answer::No), newWord_, typedText_), &lastError_);
  } else {
    lastError_ = "no lesson fits at this node";
  }
  window_.setVisible(Control::Yes, false);
  window_.setVisible(Control::No, false);
  if (saved) {
    speak(lines::kThanksPrefix + playerName_ + lines::kThanksSuffix);
    pacer_.start(ticks::kAdjustEnd);
  } else {
    speak(lines::kNotSavedPrefix + playerName_ + lines::kNotSavedSuffix);
    pacer_.start(ticks::kNotSaved);
  }
  tree_.resetToPrompt();
  window_.setVisible(Control::brainBox, true);
  if (!saved) stage_ = Stage::PLAY;
}

void Conversation::Cheater_Timer() {
  disarm(Timer::Cheater);
  pacer_.setTalkTicks(ticks::kCheater);
  speak(lines::kCheater);
  speak(lines::kClickSubject);
  stage_ = Stage::PLAY;
  window_.setVisible(Control::brainBox, true);
}

void Conversation::endEarly(Timer step, int ticks, const std::string& line, const std::string& closing) {
  disarm(step);
  pacer_.start(ticks);
  speak(line);
  speak(closing);
  stage_ = Stage::PLAY;
  window_.setVisible(Control::brainBox, true);
}

// Armed by Main past the end of the table. Ends the game as a dead end does.
void Conversation::BranchFull_Timer() {
  endEarly(Timer::BranchFull, ticks::kBranchFull, lines::kBranchFull, lines::kClickSubject);
}

// Armed by Wrongo where no lesson fits. Ends the game as a dead end does;
// nothing is written.
void Conversation::NoRoom_Timer() { endEarly(Timer::NoRoom, ticks::kNoRoom, lines::kNoRoom, lines::kClickSubject); }

// Armed by brainBox_Click when the chosen brain could not be loaded: no game
// starts, and the list comes back.
void Conversation::Unreadable_Timer() {
  endEarly(Timer::Unreadable, ticks::kUnreadable, lines::kUnreadable, lines::kChooseAnother);
}

void Conversation::onTimer(Timer t) { (this->*kSteps[static_cast<std::size_t>(t)].handler)(); }

}  // namespace conversation
