// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The dialogue of a game: the stages, the one-shot steps and every spoken line.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "knowledge/BrainFile.h"
#include "knowledge/BrainTree.h"
#include "conversation/TalkPacer.h"
#include "conversation/Window.h"

namespace conversation {

// The player's name when the name box was left empty.
inline constexpr const char* kDefaultName = "Dedozi";

// The most characters the word box takes (a line break counts as one). A word
// and a question of this size still make a brain the game can load again.
inline constexpr int kMaxTypedChars = 65535;

// Everything Dr. Zarvo says in a game, apart from node texts and typed texts.
namespace lines {
inline constexpr const char* kHelloPrefix = "Hello, ";  // + playerName +
inline constexpr const char* kHelloSuffix =
    " I am Zarvo the Zuzo Ruridu. Please scroll down my brain box and select a Brain. The main one is called Word.";
inline constexpr const char* kWellPrefix = "Well, ";  // + playerName +
inline constexpr const char* kWellSuffix = ", I think your word is";
inline constexpr const char* kAmIRight = "Am I right?";
inline constexpr const char* kRighto = "Ha, Ha, I am right again!!! Please choose a Brain or Exit";
inline constexpr const char* kWrongo = "I know I am close, Please type your word in my Brain and hit enter";
inline constexpr const char* kTypeQuestion = "Type a question that will help me tell ";
inline constexpr const char* kFrom = "from";
inline constexpr const char* kDoesTheQuestion = "Does the question";
inline constexpr const char* kDescribe = "describe";
inline constexpr const char* kThanksPrefix = "Thanks ";  // + playerName +
inline constexpr const char* kThanksSuffix = ", That word has been added to my Brain.";
inline constexpr const char* kCheater = "Sorry - It has to be Animal, Vegetable or Mineral";
inline constexpr const char* kClickSubject = "Click on a subject again";
// Said where answers lead below the end of the node table (then kClickSubject).
inline constexpr const char* kBranchFull = "Sorry - This branch of my Brain is full";
// Said after a wrong guess where no lesson fits (then kClickSubject).
inline constexpr const char* kNoRoom = "You got me, but this branch of my Brain is full and cannot learn your word";
// Said when the lesson could not be written to the brain file.
inline constexpr const char* kNotSavedPrefix = "Sorry ";  // + playerName +
inline constexpr const char* kNotSavedSuffix = ", My Brain could not be saved, so that word will be forgotten.";
// Said when the chosen brain cannot be loaded.
inline constexpr const char* kUnreadable = "Sorry - I cannot read that Brain";
inline constexpr const char* kChooseAnother = "Please choose another Brain or Exit";
}  // namespace lines

// Talk ticks of each passage (all even, so the face ends as it started).
namespace ticks {
inline constexpr int kGreeting = 70;  // the greeting, once the name is entered
inline constexpr int kPrompt = 26;    // Main at node 0
inline constexpr int kQuestion = 12;  // Main elsewhere
inline constexpr int kWordNode = 44;  // Main at a word, until WordIs sets its own
inline constexpr int kWordIs = 40;
inline constexpr int kRighto = 40;
inline constexpr int kWrongo = 30;
inline constexpr int kNewClue = 54;
inline constexpr int kCompare = 54;
inline constexpr int kAdjustEnd = 30;
inline constexpr int kCheater = 10;
inline constexpr int kBranchFull = 30;
inline constexpr int kNoRoom = 44;
inline constexpr int kNotSaved = 40;
inline constexpr int kUnreadable = 30;
}  // namespace ticks

// The stage of a game: what a click on Yes or No, or Enter in the word box,
// does next. The enumerators carry the stages' names as the game spells them.
//   Empty      no game has reached its Main step yet (the window's first game)
//   Main       a question or the prompt is asked; answers walk the tree
//   YesOrNo    a word is guessed: Yes is right (Righto), No wrong (Wrongo)
//   NewClue    the word box waits for the player's word
//   Compare    the word box waits for a question that tells the words apart
//   AdjustEnd  the question is asked about the new word; the answer saves the lesson
//   PLAY       the game has ended early (a dead end, a full branch, no room,
//              an unreadable brain, a lesson not saved); only the list goes on
enum class Stage { Empty, Main, YesOrNo, NewClue, Compare, AdjustEnd, PLAY };

// "Main", "YesOrNo", ..., "PLAY"; the stage before the first game is "Empty".
constexpr std::string_view nameOf(Stage s) {
  switch (s) {
    case Stage::Empty: return "Empty";
    case Stage::Main: return "Main";
    case Stage::YesOrNo: return "YesOrNo";
    case Stage::NewClue: return "NewClue";
    case Stage::Compare: return "Compare";
    case Stage::AdjustEnd: return "AdjustEnd";
    case Stage::PLAY: return "PLAY";
  }
  return "";
}

// The game as a set of event handlers. Click and key handlers only record the
// answer or the typed text, move nodeIndex in Stage::Main and arm a step (its
// timer's interval 1), or empty the word box where Enter is not taken; the
// steps, run later from the window's event loop, disarm themselves first, then
// speak, pace, change the controls and the stage.
// The tree, the file and the window belong to the caller and outlive this.
//
// Where the brain cannot go on, a step of its own speaks and the game ends as
// at a dead end (Stage::PLAY, the brain list shown, Yes, No and Hat left as
// they are):
//   BranchFull  armed by Main when answers have led past the last cell; no
//               cell is read. Lines kBranchFull, kClickSubject; 30 ticks.
//   NoRoom      armed by Wrongo when no lesson fits at the guessed node (0 or
//               above 49999), before anything is typed; nothing is written.
//               Lines kNoRoom, kClickSubject; 44 ticks.
//   Unreadable  armed by brainBox_Click when the load fails; the table is
//               unchanged, the list is hidden by the click and shown again by
//               the step, no game starts. Lines kUnreadable, kChooseAnother; 30 ticks.
// AdjustEnd saves the lesson against what the brain file holds at that moment
// (BrainFile::saveLesson): a lesson another game saved meanwhile is kept, and
// afterwards the table holds what the file holds. A lesson that cannot be
// saved (the file cannot be written, cannot be loaded any more, or another
// game changed the brain so that the lesson no longer fits) is told in place
// of the thanks (kNotSavedPrefix + playerName + kNotSavedSuffix, 40 ticks) and
// ends in Stage::PLAY; the table then holds no trace of it.
class Conversation {
 public:
  Conversation(Window& window, knowledge::BrainTree& tree, knowledge::BrainFile& file);

  // The player's name for what was typed into the name box: the text itself,
  // or kDefaultName when it is empty (blanks are a name).
  static std::string nameFor(const std::string& typedName);

  // The greeting, when the player has gone through the door to the game
  // screen: the player's name becomes nameFor(typedName); the brain list and
  // the face are shown; the talk clock starts, then ticks::kGreeting ticks are
  // set; lines::kHelloPrefix + name + lines::kHelloSuffix is spoken. When the
  // ticks are over the controls are as kAfterGreeting shows them.
  void greet(const std::string& typedName);

  // Events of the controls. An answer click is ignored (answer, nodeIndex and
  // the timers stay as they are) while a step that an answer leads to (Main,
  // WordIs, Cheater, BranchFull, Righto, Wrongo, NoRoom, AdjustEnd) is armed.
  void Yes_Click();
  void No_Click();
  // KeyIn: a Windows-1252 code 0..255 (13 is Enter). It is replaced by its
  // upper-case form; the box takes the replaced code after this returns (0:
  // nothing). Enter in Stage::NewClue or Compare is swallowed (KeyIn 0) and
  // takes the box's text only when it holds more than blanks (space, tab, CR,
  // LF) and "?"; otherwise the box is emptied and nothing is armed.
  void InputWord_KeyPress(int& KeyIn);
  void brainBox_Click();

  // The steps.
  void Main_Timer();
  void WordIs_Timer();
  void Righto_Timer();
  void Wrongo_Timer();
  void NewClue_Timer();
  void Compare_Timer();
  void AdjustEnd_Timer();
  void Cheater_Timer();
  void BranchFull_Timer();
  void NoRoom_Timer();
  void Unreadable_Timer();
  // The talk clock's tick.
  void Animation_Timer() { pacer_.Animation_Timer(); }

  // Runs the handler that kSteps gives the timer.
  void onTimer(Timer t);

  // The conversation's fields.
  Stage stage() const { return stage_; }
  // The latest answer clicked; none before the window's first click.
  std::optional<knowledge::Answer> answer() const { return answer_; }
  std::int64_t nodeIndex() const { return tree_.nodeIndex(); }
  const std::string& nodeText() const { return nodeText_; }
  const std::string& typedText() const { return typedText_; }
  const std::string& newWord() const { return newWord_; }
  const std::string& playerName() const { return playerName_; }
  void setPlayerName(std::string name) { playerName_ = std::move(name); }

  int talkTicks() const { return pacer_.talkTicks(); }

  // Why the latest load or save failed (empty after a success); for tools.
  const std::string& lastError() const { return lastError_; }

 private:
  void arm(Timer t) { window_.setInterval(t, kArmed); }
  bool answerPending() const;
  void disarm(Timer t) { window_.setInterval(t, kStopped); }
  void speak(const std::string& line) { window_.speak(line); }
  // The body of the steps that end a game early: a run of `ticks`, two lines,
  // Stage::PLAY and the brain list back, as at a dead end.
  void endEarly(Timer step, int ticks, const std::string& line, const std::string& closing);

  Window& window_;
  knowledge::BrainTree& tree_;
  knowledge::BrainFile& file_;
  TalkPacer pacer_;

  Stage stage_ = Stage::Empty;
  std::optional<knowledge::Answer> answer_;
  std::string nodeText_;
  std::string typedText_;
  std::string newWord_;
  std::string playerName_;
  std::string lastError_;
};

// The table of steps: one row for each of the window's timers, in the order of
// Timer, with the name that records and messages use and the handler that its
// event runs. A timer without its row, or rows out of order, do not compile.
struct Step {
  Timer timer;
  std::string_view name;
  void (Conversation::*handler)();
};

// clang-format off
inline constexpr std::array<Step, kTimerCount> kSteps = {{
    {Timer::Main,       "Main",       &Conversation::Main_Timer},
    {Timer::WordIs,     "WordIs",     &Conversation::WordIs_Timer},
    {Timer::Righto,     "Righto",     &Conversation::Righto_Timer},
    {Timer::Wrongo,     "Wrongo",     &Conversation::Wrongo_Timer},
    {Timer::NewClue,    "NewClue",    &Conversation::NewClue_Timer},
    {Timer::Compare,    "Compare",    &Conversation::Compare_Timer},
    {Timer::AdjustEnd,  "AdjustEnd",  &Conversation::AdjustEnd_Timer},
    {Timer::Cheater,    "Cheater",    &Conversation::Cheater_Timer},
    {Timer::Animation,  "Animation",  &Conversation::Animation_Timer},
    {Timer::BranchFull, "BranchFull", &Conversation::BranchFull_Timer},
    {Timer::NoRoom,     "NoRoom",     &Conversation::NoRoom_Timer},
    {Timer::Unreadable, "Unreadable", &Conversation::Unreadable_Timer},
}};
// clang-format on

static_assert(
    [] {
      for (std::size_t i = 0; i < kSteps.size(); ++i) {
        const Step& row = kSteps[i];
        if (row.timer != static_cast<Timer>(i) || row.name.empty()) return false;
      }
      return true;
    }(),
    "every timer needs exactly one row in kSteps, in the order of Timer");

// Every timer, in the order of Timer.
inline constexpr std::array<Timer, kTimerCount> kAllTimers = [] {
  std::array<Timer, kTimerCount> all{};
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = kSteps[i].timer;
  return all;
}();

// "Main", "Animation", ...
constexpr std::string_view nameOf(Timer t) { return kSteps[static_cast<std::size_t>(t)].name; }

// A control's state as the window shows it.
struct ControlPreset {
  Control control;
  bool visible;
  bool enabled;
};

// The game screen once the greeting's talk ticks are over: the brain list and
// the face shown; Yes and No hidden, enabled by the greeting's last tick; the
// hat hidden; the word box hidden and disabled. A game starts from here.
// clang-format off
inline constexpr std::array<ControlPreset, kControlCount> kAfterGreeting = {{
    {Control::Yes,       false, true},
    {Control::No,        false, true},
    {Control::InputWord, false, false},
    {Control::brainBox,  true,  true},
    {Control::Hat,       false, true},
    {Control::face,      true,  true},
}};
// clang-format on

}  // namespace conversation
