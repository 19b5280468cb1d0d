// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The game's road: events by stage, controls, spoken lines, pacing and whole games on a small brain.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "knowledge/Cp1252.h"
#include "conversation/tests/GameHarness.h"

namespace conversation::testing {
namespace {

using Script = std::vector<std::string>;
using Lines = std::vector<std::string>;

// Events to bring a fresh game on the animal brain to each stage.
const std::map<Stage, Script>& toStage() {
  // clang-format off
  static const std::map<Stage, Script> scripts = {
      {Stage::Empty,     {}},
      {Stage::Main,      {"=Animal.brn", "Y"}},                 // at node 1
      {Stage::YesOrNo,   {"=Animal.brn", "YYY"}},               // DOG guessed at node 7
      {Stage::NewClue,   {"=Animal.brn", "YYY", "N"}},
      {Stage::Compare,   {"=Animal.brn", "YYY", "N", "'wolf"}},
      {Stage::AdjustEnd, {"=Animal.brn", "YYY", "N", "'wolf", "'does it howl"}},
      {Stage::PLAY,      {"=Animal.brn", "YNY"}},               // the dead end at node 5
  };
  // clang-format on
  return scripts;
}

// The greeting to BOB, byte for byte.
const std::string kHelloBob =
    "Hello, BOB I am Zarvo the Zuzo Ruridu. Please scroll down my brain box and select a Brain. The main one is "
    "called Word.";

// Every Game test starts in a fresh folder holding the animal brain, with the window preset and
// the player named BOB by the harness's constructor.
struct Game : ::testing::Test, GameHarness {
  Game() { writeFile("Animal.brn", animalBrain()); }
};

// ---- The greeting, and where a game starts.

struct GreetingRow {
  // Both the test's name and what PrintTo shows in a failure message.
  std::string label;
  // The name as greet receives it.
  std::string typed;
  // The playerName the greeting must keep; blanks are kept as typed.
  std::string name;
  // The one line the greeting must speak, compared byte for byte.
  std::string heard;
};

void PrintTo(const GreetingRow& r, std::ostream* os) { *os << r.label; }

class Greeting : public ::testing::TestWithParam<GreetingRow> {};

// Built without GameHarness so the controls start as the main window makes them rather than as a
// game's preset leaves them.
TEST_P(Greeting, SpeaksItsLineOverSeventyTicksAndLeavesTheScreenWhereAGameStarts) {
  const GreetingRow& row = GetParam();
  RecordingWindow window;
  // The controls as the main window makes them: all hidden; Yes, No and the
  // word box disabled.
  for (Control c : {Control::Yes, Control::No, Control::InputWord}) window.preset(c, false, false);
  // These three start hidden but enabled, unlike the answer buttons and the word box.
  for (Control c : {Control::brainBox, Control::Hat, Control::face}) window.preset(c, false, true);
  knowledge::BrainTree tree;
  // No brain is chosen in this test; the folder only serves to build the BrainFile.
  knowledge::BrainFile file(tree, ".");
  Conversation conv(window, tree, file);
  // Events go straight to conv.onTimer here, with no StepRecord kept.
  WindowTimers clock(window, conv);

  // greet itself runs no tick: it only shows the list and the face, starts the talk clock and
  // speaks, as the next check requires.
  conv.greet(row.typed);
  EXPECT_EQ(conv.playerName(), row.name);
  EXPECT_EQ(window.calls(),
            (Lines{"setVisible brainBox 1", "setVisible face 1", "setInterval Animation 100", "speak " + row.heard}));
  // The greeting sets 70 ticks of pacing whatever name is typed, for all three rows.
  EXPECT_EQ(conv.talkTicks(), 70);

  // Runs the 70 ticks; the talk clock fires 100 ms apart, the first a period after greet, so the
  // last lands at 70 × 100 = 7000 ms.
  clock.runUntilIdle();
  EXPECT_EQ(std::count_if(clock.fired().begin(), clock.fired().end(),
                          [](const WindowTimers::Fired& f) { return f.timer == Timer::Animation; }),
            70);
  EXPECT_EQ(clock.now(), 7000);
  EXPECT_EQ(window.spoken(), Lines{row.heard});
  // Once the ticks are over each control must be shown and enabled exactly as its kAfterGreeting
  // row says.
  for (const ControlPreset& p : kAfterGreeting) {
    EXPECT_EQ(window.isVisible(p.control), p.visible) << nameOf(p.control);
    EXPECT_EQ(window.isEnabled(p.control), p.enabled) << nameOf(p.control);
  }
  // The greeting starts no game; only a chosen brain moves the stage on.
  EXPECT_EQ(conv.stage(), Stage::Empty);
}

// Rows: a typed name; an empty name, which becomes "Dedozi"; and three blanks, kept as the name,
// so the line reads "Hello," plus one blank, the three blanks and the blank before "I", five
// blanks in all.
INSTANTIATE_TEST_SUITE_P(
    Names, Greeting,
    ::testing::Values(
        GreetingRow{"Typed", "BOB", "BOB", kHelloBob},
        GreetingRow{"Empty", "", "Dedozi",
                    "Hello, Dedozi I am Zarvo the Zuzo Ruridu. Please scroll down my brain box and select a Brain. "
                    "The main one is called Word."},
        GreetingRow{"Blanks", "   ", "   ",
                    "Hello,     I am Zarvo the Zuzo Ruridu. Please scroll down my brain box and select a Brain. "
                    "The main one is called Word."}),
    [](const auto& info) { return info.param.label; });

// Each row of the table of steps runs its own timer's handler: every step
// disarms its own timer first, and the talk clock's tick first locks Yes.
TEST(StepTable, EachTimersEventRunsItsOwnHandler) {
  // A fresh harness for each row, so no earlier step's state or armed timer carries over.
  for (const Step& row : kSteps) {
    SCOPED_TRACE(std::string(row.name));
    GameHarness h;
    // The event is delivered without being armed, at stage Empty with no brain loaded; the first
    // call must still be the step's own disarm.
    h.conv.onTimer(row.timer);
    ASSERT_FALSE(h.window.calls().empty());
    // For a step, "setInterval <row.name> 0" also checks that the table's name for the row is the
    // one nameOf gives its timer.
    EXPECT_EQ(h.window.calls().front(), row.timer == Timer::Animation ? std::string("setEnabled Yes 0")
                                                                      : "setInterval " + std::string(row.name) + " 0");
  }
}

// ---- Events by stage: a click or a key records and arms, and nothing else.

struct EventRow {
  // The stage the toStage script reaches before the event.
  Stage stage;
  std::string event;  // "Yes", "No", "Enter"
  // The steps the event must arm, in kAllTimers order as armedSteps lists them.
  std::vector<Timer> arms;
  // Where the event leaves the node; at Main a Yes goes from 1 to 3 and a No to 2, before any step
  // runs.
  std::int64_t nodeAfter;
  // The letter letterOf gives after the event.
  std::string answerAfter;  // "" for unchanged
};

void PrintTo(const EventRow& r, std::ostream* os) { *os << nameOf(r.stage) << ' ' << r.event; }

class EventsByStage : public ::testing::TestWithParam<EventRow> {};

// Only the event's direct effect is checked; no step is run after it.
TEST_P(EventsByStage, HandlerOnlyRecordsMovesAndArms) {
  const EventRow& row = GetParam();
  GameHarness h;
  h.writeFile("Animal.brn", animalBrain());
  h.play(toStage().at(row.stage));
  ASSERT_EQ(h.conv.stage(), row.stage);
  // Nothing may be armed before the event, so whatever is armed afterwards comes from it alone.
  ASSERT_TRUE(h.armedSteps().empty());
  const std::string answerBefore = letterOf(h.conv.answer());
  // Only the event's own calls remain in the record.
  h.window.clearRecords();

  // The handlers are called directly rather than through click, so whatever click checks in the
  // window does not stop the event at a stage where the buttons are hidden.
  if (row.event == "Yes") h.conv.Yes_Click();
  if (row.event == "No") h.conv.No_Click();
  if (row.event == "Enter") {
    // Puts the text in the box as if it were already there, without the key events typeText would
    // send.
    h.window.setTextByBox(Control::InputWord, "BOX TEXT");
    int key = 13;
    // The key is passed by reference: when Enter is taken the handler sets it to 0 so it never
    // reaches the box, and leaves 13 when nothing is armed.
    h.conv.InputWord_KeyPress(key);
    EXPECT_EQ(key, row.arms.empty() ? 13 : 0) << "Enter that takes the text never goes into the box";
    // The box's text is copied on Enter at every stage, even where Enter arms nothing.
    EXPECT_EQ(h.conv.typedText(), "BOX TEXT");
  }

  EXPECT_EQ(h.armedSteps(), row.arms);
  std::vector<std::string> expectedCalls;
  // An armed step must show up as exactly one "setInterval <timer> 1", and no other call may be
  // made.
  for (Timer t : row.arms) expectedCalls.push_back("setInterval " + std::string(nameOf(t)) + " 1");
  EXPECT_EQ(h.window.calls(), expectedCalls) << "no speech, no change of a control";
  EXPECT_EQ(h.conv.stage(), row.stage);
  EXPECT_EQ(h.conv.nodeIndex(), row.nodeAfter);
  // An empty answerAfter means the event must leave the previous answer, e.g. Enter at Main keeps
  // the "Y" that reached node 1.
  EXPECT_EQ(letterOf(h.conv.answer()), row.answerAfter.empty() ? answerBefore : row.answerAfter);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, EventsByStage,
    ::testing::Values(
        EventRow{Stage::Empty,     "Yes",    {},                  0, "Y"},
        EventRow{Stage::Empty,     "No",     {},                  0, "N"},
        EventRow{Stage::Empty,     "Enter",  {},                  0, ""},
        EventRow{Stage::Main,      "Yes",    {Timer::Main},       3, "Y"},
        EventRow{Stage::Main,      "No",     {Timer::Main},       2, "N"},
        EventRow{Stage::Main,      "Enter",  {},                  1, ""},
        EventRow{Stage::YesOrNo,   "Yes",    {Timer::Righto},     7, "Y"},
        EventRow{Stage::YesOrNo,   "No",     {Timer::Wrongo},     7, "N"},
        EventRow{Stage::YesOrNo,   "Enter",  {},                  7, ""},
        EventRow{Stage::NewClue,   "Yes",    {},                  7, "Y"},
        EventRow{Stage::NewClue,   "No",     {},                  7, "N"},
        EventRow{Stage::NewClue,   "Enter",  {Timer::NewClue},    7, ""},
        EventRow{Stage::Compare,   "Yes",    {},                  7, "Y"},
        EventRow{Stage::Compare,   "No",     {},                  7, "N"},
        EventRow{Stage::Compare,   "Enter",  {Timer::Compare},    7, ""},
        EventRow{Stage::AdjustEnd, "Yes",    {Timer::AdjustEnd},  7, "Y"},
        EventRow{Stage::AdjustEnd, "No",     {Timer::AdjustEnd},  7, "N"},
        EventRow{Stage::AdjustEnd, "Enter",  {},                  7, ""},
        EventRow{Stage::PLAY,      "Yes",    {},                  5, "Y"},
        EventRow{Stage::PLAY,      "No",     {},                  5, "N"},
        EventRow{Stage::PLAY,      "Enter",  {},                  5, ""}),
    [](const auto& info) {
      // Test names such as "Main_Yes" or "PLAY_Enter".
      return std::string(nameOf(info.param.stage)) + "_" + info.param.event;
    });
// clang-format on

// ---- Controls through a game, right after each step (before any talk tick).

struct ControlsRow {
  std::string after;
  // Played by play, so every step and tick of these events has finished.
  Script before;     // played to rest first
  // A brain name, a typed text or a single click letter, handled as play handles it.
  std::string last;  // the event whose steps are then run
  // Expected right after the last event's steps: Yes and No visible and enabled, the word box
  // visible, enabled and focused, the list and the hat visible.
  bool yesNo, yesNoEnabled, input, inputEnabled, inputFocused, list, hat;
  // The box's text at that moment; every row expects it empty.
  std::string inputText;
};

void PrintTo(const ControlsRow& r, std::ostream* os) { *os << r.after; }

class ControlsThroughAGame : public ::testing::TestWithParam<ControlsRow> {};

// Checks the controls between a step and its first tick, where a player sees them first, then that
// the pacing unlocks the buttons again.
TEST_P(ControlsThroughAGame, StepLeavesTheControlsAsTheGameDescribes) {
  const ControlsRow& row = GetParam();
  GameHarness h;
  h.writeFile("Animal.brn", animalBrain());
  h.play(row.before);
  const std::string& e = row.last;
  if (e[0] == '=') {
    ASSERT_TRUE(chooseBrain(h.conv, h.window, e.substr(1)));
    // Runs only the one-shot steps; the talk clock has not ticked yet.
    h.clock.runPendingSteps();
  } else if (e[0] == '\'') {
    ASSERT_TRUE(typeText(h.conv, h.window, e.substr(1)));
    ASSERT_TRUE(typeKey(h.conv, h.window, 13));
    h.clock.runPendingSteps();
  } else {
    ASSERT_TRUE(click(h.conv, h.window, e == "Y" ? Control::Yes : Control::No));
    h.clock.runPendingSteps();
  }
  // Both answer buttons are checked against one flag, as the steps never show one without the
  // other here.
  EXPECT_EQ(h.window.isVisible(Control::Yes), row.yesNo);
  EXPECT_EQ(h.window.isVisible(Control::No), row.yesNo);
  EXPECT_EQ(h.window.isEnabled(Control::Yes), row.yesNoEnabled);
  EXPECT_EQ(h.window.isEnabled(Control::No), row.yesNoEnabled);
  EXPECT_EQ(h.window.isVisible(Control::InputWord), row.input);
  EXPECT_EQ(h.window.isEnabled(Control::InputWord), row.inputEnabled);
  EXPECT_EQ(h.window.hasFocus(Control::InputWord), row.inputFocused);
  EXPECT_EQ(h.window.text(Control::InputWord), row.inputText);
  EXPECT_EQ(h.window.isVisible(Control::brainBox), row.list);
  EXPECT_EQ(h.window.isVisible(Control::Hat), row.hat);
  // While a step's ticks run the answer buttons are locked; the last tick frees them.
  h.clock.advance(100);
  // The lock is only checked when ticks remain after that first one.
  if (h.conv.talkTicks() > 0) {
    EXPECT_FALSE(h.window.isEnabled(Control::Yes));
    EXPECT_FALSE(h.window.isEnabled(Control::No));
  }
  // After the last tick both buttons must be enabled again, in every row.
  h.clock.runUntilIdle();
  EXPECT_TRUE(h.window.isEnabled(Control::Yes));
  EXPECT_TRUE(h.window.isEnabled(Control::No));
}

// The greeting's last tick leaves the buttons enabled; after that only the
// ticks and Compare change that.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, ControlsThroughAGame,
    ::testing::Values(
        //          after        before                                  last     Y/N  en    in     in-en  focus  list   hat
        ControlsRow{"Start", {}, "=Animal.brn", true, true, false, false, false, false, true, ""},
        ControlsRow{"Righto", {"=Animal.brn", "YYY"}, "Y", false, true, false, false, false, true, true, ""},
        ControlsRow{"Wrongo", {"=Animal.brn", "YYY"}, "N", true, true, true, true, true, false, false, ""},
        ControlsRow{"NewClue", {"=Animal.brn", "YYY", "N"}, "'wolf", true, true, true, true, true, false, false, ""},
        ControlsRow{"Compare", {"=Animal.brn", "YYY", "N", "'wolf"}, "'does it howl", true, true, false, false, true,
                    false, false, ""},
        ControlsRow{"AdjustEnd", {"=Animal.brn", "YYY", "N", "'wolf", "'does it howl"}, "Y", false, true, false, false,
                    true, true, false, ""},
        ControlsRow{"Cheater", {"=Animal.brn", "YN"}, "Y", true, true, false, false, false, true, true, ""}),
    [](const auto& info) { return info.param.after; });
// clang-format on

// ---- Spoken lines of whole games, exact and in order, and where each game ends.

struct LinesRow {
  // The test's name.
  std::string name;
  // Played to rest, so every step and tick has run.
  Script script;
  // Every spoken line of the game, in order.
  Lines lines;
  Stage stage;
  // The node where the game ends; 0 after a lesson or after a fresh brain has been chosen.
  std::int64_t node;
};

void PrintTo(const LinesRow& r, std::ostream* os) { *os << r.name; }

class SpokenLines : public ::testing::TestWithParam<LinesRow> {};

// Each row plays a whole game from a fresh harness and checks what was spoken and where it ended.
TEST_P(SpokenLines, GameSpeaksExactlyTheseLines) {
  const LinesRow& row = GetParam();
  GameHarness h;
  h.writeFile("Animal.brn", animalBrain());
  h.play(row.script);
  EXPECT_EQ(h.window.spoken(), row.lines);
  EXPECT_EQ(h.conv.stage(), row.stage);
  EXPECT_EQ(h.conv.nodeIndex(), row.node);
  // No timer may still run once the script has come to rest.
  EXPECT_TRUE(h.clock.idle());
}

// The lines up to the guess at node 7: the prompt, node 1's question, node 3's question, then the
// three-line guess.
const Lines kToDog = {kAnimalPrompt, "IS IT AN ANIMAL?", "DOES IT BARK?", "Well, BOB, I think your word is",
                      "DOG",         "Am I right?"};
// Takes a by value, so the shared Lines constants are never changed.
Lines operator+(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// What the Wrongo step speaks after a wrong guess.
const Lines kWrongo = {"I know I am close, Please type your word in my Brain and hit enter"};

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, SpokenLines,
    ::testing::Values(
        LinesRow{"RightGuess",
                 {"=Animal.brn", "YYY", "Y"},
                 kToDog + Lines{"Ha, Ha, I am right again!!! Please choose a Brain or Exit"},
                 Stage::YesOrNo,
                 7},
        LinesRow{"WrongGuessAndLesson",
                 {"=Animal.brn", "YYY", "N", "'wolf", "'does it howl", "Y"},
                 kToDog + kWrongo +
                     Lines{"Type a question that will help me tell ", "WOLF", "from", "DOG", "Does the question",
                           "DOES IT HOWL?", "describe", "WOLF", "Thanks BOB, That word has been added to my Brain."},
                 Stage::AdjustEnd,
                 0},
        LinesRow{"DeadEnd",
                 {"=Animal.brn", "YNY"},
                 {kAnimalPrompt, "IS IT AN ANIMAL?", "IS IT GREEN?", "Sorry - It has to be Animal, Vegetable or Mineral",
                  "Click on a subject again"},
                 Stage::PLAY,
                 5},
        LinesRow{"NoAtThePromptAsksAgain",
                 {"=Animal.brn", "NN", "Y"},
                 {kAnimalPrompt, kAnimalPrompt, kAnimalPrompt, "IS IT AN ANIMAL?"},
                 Stage::Main,
                 1},
        LinesRow{"EmptyNodeIsGuessedAsAnEmptyWord",
                 {"=Animal.brn", "YYNN"},
                 {kAnimalPrompt, "IS IT AN ANIMAL?", "DOES IT BARK?", "DOES IT PURR?",
                  "Well, BOB, I think your word is", "", "Am I right?"},
                 Stage::YesOrNo,
                 12},
        LinesRow{"EnterInTheEmptyBoxIsNotTaken",
                 {"=Animal.brn", "YYY", "N", "'", "'wolf", "'", "'does it howl", "N"},
                 kToDog + kWrongo +
                     Lines{"Type a question that will help me tell ", "WOLF", "from", "DOG", "Does the question",
                           "DOES IT HOWL?", "describe", "WOLF", "Thanks BOB, That word has been added to my Brain."},
                 Stage::AdjustEnd,
                 0},
        LinesRow{"QuestionEndingInABlankGetsASecondMark",
                 {"=Animal.brn", "YYY", "N", "'wolf", "'is it wild? ", "Y"},
                 kToDog + kWrongo +
                     Lines{"Type a question that will help me tell ", "WOLF", "from", "DOG", "Does the question",
                           "IS IT WILD? ?", "describe", "WOLF", "Thanks BOB, That word has been added to my Brain."},
                 Stage::AdjustEnd,
                 0},
        LinesRow{"ClicksWhileTheBoxIsOpenOnlySetTheAnswer",
                 {"=Animal.brn", "YYY", "N", "YN", "'wolf", "NY", "'does it howl", "N"},
                 kToDog + kWrongo +
                     Lines{"Type a question that will help me tell ", "WOLF", "from", "DOG", "Does the question",
                           "DOES IT HOWL?", "describe", "WOLF", "Thanks BOB, That word has been added to my Brain."},
                 Stage::AdjustEnd,
                 0},
        LinesRow{"ClicksAfterADeadEndDoNothing",
                 {"=Animal.brn", "YNY", "YNNY"},
                 {kAnimalPrompt, "IS IT AN ANIMAL?", "IS IT GREEN?", "Sorry - It has to be Animal, Vegetable or Mineral",
                  "Click on a subject again"},
                 Stage::PLAY,
                 5},
        LinesRow{"NewGameAfterADeadEnd",
                 {"=Animal.brn", "YNY", "=Animal.brn", "N"},
                 {kAnimalPrompt, "IS IT AN ANIMAL?", "IS IT GREEN?", "Sorry - It has to be Animal, Vegetable or Mineral",
                  "Click on a subject again", kAnimalPrompt, kAnimalPrompt},
                 Stage::Main,
                 0},
        LinesRow{"UnreadableBrain",
                 {"=Gone.brn"},
                 {"Sorry - I cannot read that Brain", "Please choose another Brain or Exit"},
                 Stage::PLAY,
                 0}),
    [](const auto& info) { return info.param.name; });
// clang-format on

// ---- Pacing by step: the count each step leaves and whether it starts the clock.

TEST_F(Game, EveryStepPacesItsLinesAsTheTableSays) {
  // Four games on one harness, so steps collects all of them. Game 1 traced: the chosen brain runs
  // Main with 26 ticks for the prompt, N runs Main again with 26, Y and Y run Main with 12 for
  // each question, the third Y reaches DOG and runs Main with 44 and then WordIs with 40, and the
  // last Y runs Righto with 40.
  play({"=Animal.brn", "N", "YYY", "Y"});                            // prompt twice, questions, guess, boast
  play({"=Animal.brn", "YYY", "N", "'wolf", "'does it howl", "Y"});  // the lesson
  // Y, N, Y goes 1, 2, 5, the "***" dead end: Main sets 12 and then Cheater sets 10 without
  // starting the clock again.
  play({"=Animal.brn", "YNY"});                                      // a dead end
  // A missing file: the only step is Unreadable, with 30 ticks.
  play({"=Gone.brn"});
  // A row of the expected table: the step's timer, the talkTicks it leaves and whether it started
  // the talk clock.
  struct Expect {
    Timer timer;
    int ticks;
    bool startsClock;
  };
  // clang-format off
  const std::vector<Expect> expected = {
      {Timer::Main, 26, true},   {Timer::Main, 26, true},     {Timer::Main, 12, true},
      {Timer::Main, 12, true},   {Timer::Main, 44, true},     {Timer::WordIs, 40, true},
      {Timer::Righto, 40, true},                                                          // game 1
      {Timer::Main, 26, true},   {Timer::Main, 12, true},     {Timer::Main, 12, true},
      {Timer::Main, 44, true},   {Timer::WordIs, 40, true},   {Timer::Wrongo, 30, true},
      {Timer::NewClue, 54, true}, {Timer::Compare, 54, true}, {Timer::AdjustEnd, 30, true},  // game 2
      {Timer::Main, 26, true},   {Timer::Main, 12, true},     {Timer::Main, 12, true},
      {Timer::Main, 12, true},   {Timer::Cheater, 10, false},                             // game 3
      {Timer::Unreadable, 30, true},
  };
  // clang-format on
  ASSERT_EQ(steps.size(), expected.size());
  // Compared in order, so the table also fixes which step follows which.
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i) + " " + std::string(nameOf(steps[i].timer)));
    EXPECT_EQ(steps[i].timer, expected[i].timer);
    EXPECT_EQ(steps[i].ticksAfter, expected[i].ticks);
    EXPECT_EQ(steps[i].startedClock, expected[i].startsClock);
  }
  // Main at a word or a dead end sets a count that the next step replaces
  // before the first tick: every game's face ends as it started.
  EXPECT_TRUE(window.isVisible(Control::face));
}

// ---- Each step's statements, in order, as the window sees them.

// Questions on every node from the root down to `target`, and `leaf` under it.
std::map<int, std::string> chainTo(int target, const std::string& targetText) {
  // Builds the chain of questions down to target, e.g. chainTo(12, "X") gives 6 "Q6?", 3 "Q3?", 1
  // "Q1?" and 12 "X"; halving an index gives its parent.
  std::map<int, std::string> cells;
  for (int n = target / 2; n >= 1; n /= 2) cells[n] = "Q" + std::to_string(n) + "?";
  cells[target] = targetText;
  return cells;
}

// The calls a timer's event made the last time it ran.
Lines lastRun(const RecordingWindow& window, const std::string& timer) {
  // Finds the latest "> <timer>" note and returns the calls after it up to the next note; empty
  // when the timer never fired.
  const auto& calls = window.calls();
  Lines run;
  for (size_t i = calls.size(); i-- > 0;) {
    if (calls[i] != "> " + timer) continue;
    // rfind from position 0 is a prefix test, so any record starting "> " ends the run.
    for (size_t j = i + 1; j < calls.size() && calls[j].rfind("> ", 0) != 0; ++j) run.push_back(calls[j]);
    break;
  }
  return run;
}

struct StepCallsRow {
  std::string name;
  Script script;
  std::string step;
  Lines calls;
};
void PrintTo(const StepCallsRow& r, std::ostream* os) { *os << r.name; }

class StepCalls : public ::testing::TestWithParam<StepCallsRow> {};

TEST_P(StepCalls, StepMakesExactlyTheseCallsInThisOrder) {
  const StepCallsRow& row = GetParam();
  GameHarness h;
  h.writeFile("Animal.brn", animalBrain());
  // DEEP at 100000 is the No child of the question at 50000, so answersTo(100000) ends in N; the
  // Yes child 100001 lies past the table.
  std::map<int, std::string> deep = chainTo(50000, "Q50000?");
  // 100000 is the highest index a game in these tests reads a word from; PastTheTable shows 100001
  // as past kLastIndex.
  deep[100000] = "DEEP";
  h.writeTree("Deep.brn", deep);
  h.play(row.script);
  EXPECT_EQ(lastRun(h.window, row.step), row.calls);
}

// The call that starts the talk clock at kTickMs.
const std::string kAnimation = "setInterval Animation 100";

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, StepCalls,
    ::testing::Values(
        StepCallsRow{"MainAtTheRoot", {"=Animal.brn", "Y"}, "Main",
                     {"setInterval Main 0", kAnimation, "speak IS IT AN ANIMAL?"}},
        StepCallsRow{"MainAtAWord", {"=Animal.brn", "YYY"}, "Main",
                     {"setInterval Main 0", kAnimation, "setInterval WordIs 1"}},
        StepCallsRow{"MainAtADeadEnd", {"=Animal.brn", "YNY"}, "Main",
                     {"setInterval Main 0", kAnimation, "setInterval Cheater 1"}},
        StepCallsRow{"WordIs", {"=Animal.brn", "YYY"}, "WordIs",
                     {"setInterval WordIs 0", "speak Well, BOB, I think your word is", "speak DOG", "speak Am I right?",
                      kAnimation}},
        StepCallsRow{"Righto", {"=Animal.brn", "YYY", "Y"}, "Righto",
                     {"setInterval Righto 0", kAnimation,
                      "speak Ha, Ha, I am right again!!! Please choose a Brain or Exit", "setVisible Yes 0",
                      "setVisible No 0", "setVisible brainBox 1"}},
        StepCallsRow{"Wrongo", {"=Animal.brn", "YYY", "N"}, "Wrongo",
                     {"setInterval Wrongo 0",
                      "speak I know I am close, Please type your word in my Brain and hit enter", kAnimation,
                      "setVisible Hat 0", "setVisible InputWord 1", "setEnabled InputWord 1", "setFocus InputWord"}},
        StepCallsRow{"NewClue", {"=Animal.brn", "YYY", "N", "'wolf"}, "NewClue",
                     {"setInterval NewClue 0", kAnimation, "speak Type a question that will help me tell ",
                      "speak WOLF", "speak from", "speak DOG", "setText InputWord "}},
        StepCallsRow{"Compare", {"=Animal.brn", "YYY", "N", "'wolf", "'does it howl"}, "Compare",
                     {"setInterval Compare 0", "setEnabled Yes 1", "setEnabled No 1", "speak Does the question",
                      "speak DOES IT HOWL?", "speak describe", "speak WOLF", kAnimation, "setEnabled InputWord 0",
                      "setVisible InputWord 0", "setText InputWord "}},
        StepCallsRow{"AdjustEnd", {"=Animal.brn", "YYY", "N", "'wolf", "'does it howl", "Y"}, "AdjustEnd",
                     {"setInterval AdjustEnd 0", "setVisible Yes 0", "setVisible No 0",
                      "speak Thanks BOB, That word has been added to my Brain.", kAnimation,
                      "setVisible brainBox 1"}},
        StepCallsRow{"Cheater", {"=Animal.brn", "YNY"}, "Cheater",
                     {"setInterval Cheater 0", "speak Sorry - It has to be Animal, Vegetable or Mineral",
                      "speak Click on a subject again", "setVisible brainBox 1"}},
        StepCallsRow{"WrongoWithoutRoom", {"=Deep.brn", answersTo(100000), "N"}, "Wrongo",
                     {"setInterval Wrongo 0", "setInterval NoRoom 1"}},
        StepCallsRow{"NoRoom", {"=Deep.brn", answersTo(100000), "N"}, "NoRoom",
                     {"setInterval NoRoom 0", kAnimation,
                      "speak You got me, but this branch of my Brain is full and cannot learn your word",
                      "speak Click on a subject again", "setVisible brainBox 1"}},
        StepCallsRow{"MainPastTheTable", {"=Deep.brn", answersTo(50000), "Y"}, "Main",
                     {"setInterval Main 0", kAnimation, "setInterval BranchFull 1"}},
        StepCallsRow{"BranchFull", {"=Deep.brn", answersTo(50000), "Y"}, "BranchFull",
                     {"setInterval BranchFull 0", kAnimation, "speak Sorry - This branch of my Brain is full",
                      "speak Click on a subject again", "setVisible brainBox 1"}},
        StepCallsRow{"Unreadable", {"=Gone.brn"}, "Unreadable",
                     {"setInterval Unreadable 0", kAnimation, "speak Sorry - I cannot read that Brain",
                      "speak Please choose another Brain or Exit", "setVisible brainBox 1"}}),
    [](const auto& info) { return info.param.name; });
// clang-format on

TEST_F(Game, ClicksInTheListStartAGameOrArmTheComplaint) {
  // Choosing a brain shows Yes and No, hides the list and the hat, arms Main and makes no spoken
  // line; the game itself begins when Main runs.
  ASSERT_TRUE(chooseBrain(conv, window, "Animal.brn"));
  EXPECT_EQ(window.calls(), (Lines{"setVisible Yes 1", "setVisible No 1", "setVisible brainBox 0", "setInterval Main 1",
                                   "setVisible Hat 1"}));
  EXPECT_EQ(conv.stage(), Stage::Empty) << "the stage waits for the Main step";
  // The prompt is spoken and paced before the script moves on.
  clock.runUntilIdle();
  // A right guess shows the list again, so the next brain can be chosen.
  play({"YYY", "Y"});
  window.clearRecords();
  // The file is missing, yet the click only hides the list and arms Unreadable; the step is where
  // the failure is spoken.
  ASSERT_TRUE(chooseBrain(conv, window, "Gone.brn"));
  EXPECT_EQ(window.calls(), (Lines{"setVisible brainBox 0", "setInterval Unreadable 1"}));
}

// ---- Whole games and what they leave on disk.

TEST_F(Game, RightGuessLeavesTheBrainFileAlone) {
  // Only a lesson writes the file; a right guess leaves it byte for byte.
  play({"=Animal.brn", "YYY", "Y"});
  EXPECT_EQ(readFile("Animal.brn"), animalBrain());
  EXPECT_FALSE(window.isVisible(Control::Yes));
  EXPECT_TRUE(window.isVisible(Control::brainBox));
  EXPECT_EQ(conv.nodeText(), "DOG");
}

// Y, Y, Y reaches DOG at 7; No starts the lesson; Y says DOES IT HOWL? describes WOLF.
TEST_F(Game, LessonIsSavedAtOnceAndPlayedInTheNextGame) {
  play({"=Animal.brn", "YYY", "N", "'wolf", "'does it howl", "Y"});
  // The question takes node 7, DOG moves to its No child 14, WOLF goes to the Yes child 15, and
  // the top index becomes 15.
  const std::string expected = top(15) + rec(1, "IS IT AN ANIMAL?") + rec(2, "IS IT GREEN?") + rec(3, "DOES IT BARK?") +
                               rec(4, "ROCK") + rec(5, "***") + rec(6, "DOES IT PURR?") + rec(7, "DOES IT HOWL?") +
                               rec(13, "CAT") + rec(14, "DOG") + rec(15, "WOLF");
  EXPECT_EQ(readFile("Animal.brn"), expected);
  // The word and the question are stored in capitals, the question with a mark added.
  EXPECT_EQ(conv.newWord(), "WOLF");
  EXPECT_EQ(conv.typedText(), "DOES IT HOWL?");

  window.clearRecords();
  // Y, Y, Y, Y: 1, 3, 7, then 15, where the next game guesses WOLF.
  play({"=Animal.brn", "YYYY"});
  EXPECT_EQ(window.spoken(), (Lines{kAnimalPrompt, "IS IT AN ANIMAL?", "DOES IT BARK?", "DOES IT HOWL?",
                                    "Well, BOB, I think your word is", "WOLF", "Am I right?"}));
}

TEST_F(Game, LessonAtAnEmptyNodeKeepsTheEmptyWordOffTheFile) {
  // Y, Y, N, N reaches the empty node 12: 1, 3, 6, 12. The last N says the question does not
  // describe LION.
  play({"=Animal.brn", "YYNN", "N", "'lion", "'does it roar", "N"});
  EXPECT_EQ(tree.textAt(12), "DOES IT ROAR?");
  // LION goes to the No child 2 × 12 = 24, the empty old word to 25.
  EXPECT_EQ(tree.textAt(24), "LION");
  EXPECT_EQ(tree.textAt(25), "");
  // The top index is 25, yet no record for the empty cell 25 is written.
  EXPECT_EQ(readFile("Animal.brn"), top(25) + rec(1, "IS IT AN ANIMAL?") + rec(2, "IS IT GREEN?") +
                                        rec(3, "DOES IT BARK?") + rec(4, "ROCK") + rec(5, "***") +
                                        rec(6, "DOES IT PURR?") + rec(7, "DOG") + rec(12, "DOES IT ROAR?") +
                                        rec(13, "CAT") + rec(24, "LION"));
}

TEST_F(Game, WordTypedWithQuestionMarksIsStoredAndGuessedAsAWord) {
  play({"=Animal.brn", "YYY", "N", "'bat??", "'can it fly", "Y"});
  // Both trailing marks are stripped before storing, so the word is BAT, not a question.
  EXPECT_EQ(tree.textAt(15), "BAT");
  EXPECT_NE(readFile("Animal.brn").find(rec(15, "BAT")), std::string::npos);
  window.clearRecords();
  play({"=Animal.brn", "YYYY"});
  EXPECT_EQ(window.spoken(), (Lines{kAnimalPrompt, "IS IT AN ANIMAL?", "DOES IT BARK?", "CAN IT FLY?",
                                    "Well, BOB, I think your word is", "BAT", "Am I right?"}));
  // BAT is guessed as a word, not asked as a question.
  EXPECT_EQ(conv.stage(), Stage::YesOrNo);
}

// ---- What Enter takes from the word box.

struct BoxRow {
  std::string name;
  // The stage the toStage script brings the game to.
  Stage stage;        // NewClue or Compare
  // Typed with typeText before Enter.
  std::string typed;  // the box's text at Enter (by keys, so in capitals)
  // An empty value marks a slip: Enter takes nothing.
  std::string taken;  // what the step then speaks as the word or question; "" when Enter is not taken
};
void PrintTo(const BoxRow& r, std::ostream* os) { *os << r.name; }
class EnterInTheBox : public ::testing::TestWithParam<BoxRow> {};

// A slip (an empty box, blanks, question marks) is swallowed: the box is
// emptied, no line break goes in, nothing is armed or said, and the next text
// typed is taken on its own.
TEST_P(EnterInTheBox, TakesAWordOrQuestionAndSwallowsASlip) {
  // Each row types text at NewClue or Compare and checks what one Enter, then a second, does with
  // it.
  const BoxRow& row = GetParam();
  GameHarness h;
  h.writeFile("Animal.brn", animalBrain());
  h.play(toStage().at(row.stage));
  ASSERT_EQ(h.conv.stage(), row.stage);
  // Typed before the records are cleared, so the typing's own calls are not checked.
  ASSERT_TRUE(typeText(h.conv, h.window, row.typed));
  h.window.clearRecords();
  ASSERT_TRUE(typeKey(h.conv, h.window, 13));
  if (row.taken.empty()) {
    // The only call is the box being emptied.
    EXPECT_EQ(h.window.calls(), (Lines{"setText InputWord "}));
    EXPECT_EQ(h.window.text(Control::InputWord), "") << "no line break";
    EXPECT_TRUE(h.armedSteps().empty());
    // The ticks already counted still run, but nothing new is spoken.
    h.clock.runUntilIdle();
    EXPECT_TRUE(h.window.spoken().empty());
    EXPECT_EQ(h.conv.stage(), row.stage);
    // A good text after the slip is taken as if the slip had never happened.
    h.play({row.stage == Stage::NewClue ? "'wolf" : "'does it howl"});
    // Index 1: each step first speaks its fixed lead-in ("Type a question..." or "Does the
    // question"), then the word or question.
    EXPECT_EQ(h.window.spoken().at(1), row.stage == Stage::NewClue ? "WOLF" : "DOES IT HOWL?");
    return;
  }
  // The box keeps the text in capitals, with no line break added by Enter.
  EXPECT_EQ(h.window.text(Control::InputWord), knowledge::upperCp1252(row.typed)) << "Enter adds no line break";
  EXPECT_EQ(h.armedSteps(), (std::vector<Timer>{row.stage == Stage::NewClue ? Timer::NewClue : Timer::Compare}));
  // A second Enter before the step runs takes the same text; the step runs once.
  ASSERT_TRUE(typeKey(h.conv, h.window, 13));
  h.clock.runUntilIdle();
  // Both steps speak four lines: NewClue the lead-in, the word, "from" and the guessed word;
  // Compare the lead-in, the question, "describe" and the new word.
  ASSERT_EQ(h.window.spoken().size(), 4u);
  EXPECT_EQ(h.window.spoken()[1], row.taken);
  if (row.stage == Stage::NewClue) {
    // Only NewClue sets the new word from what was taken.
    EXPECT_EQ(h.conv.newWord(), row.taken);
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, EnterInTheBox,
    ::testing::Values(BoxRow{"WordLosesItsQuestionMark", Stage::NewClue, "mouse?", "MOUSE"},
                      BoxRow{"WordLosesEveryTrailingMark", Stage::NewClue, "mouse???", "MOUSE"},
                      BoxRow{"WordKeepsMarksInside", Stage::NewClue, "what? me", "WHAT? ME"},
                      BoxRow{"WordKeepsBlanksAfterAMark", Stage::NewClue, "mouse? ", "MOUSE? "},
                      BoxRow{"DeadEndWordStays", Stage::NewClue, "***", "***"},
                      BoxRow{"EmptyWord", Stage::NewClue, "", ""},
                      BoxRow{"BlankWord", Stage::NewClue, "  \t ", ""},
                      BoxRow{"MarksOnlyWord", Stage::NewClue, "??", ""},
                      BoxRow{"BlanksAndMarksWord", Stage::NewClue, " ? ?", ""},
                      BoxRow{"Question", Stage::Compare, "can it fly?", "CAN IT FLY?"},
                      BoxRow{"QuestionWithoutAMark", Stage::Compare, "can it fly", "CAN IT FLY?"},
                      BoxRow{"QuestionOfOneLetter", Stage::Compare, "?x", "?X?"},
                      BoxRow{"EmptyQuestion", Stage::Compare, "", ""},
                      BoxRow{"BlankQuestion", Stage::Compare, "   ", ""},
                      BoxRow{"MarkOnlyQuestion", Stage::Compare, "?", ""},
                      BoxRow{"BlanksAndMarksQuestion", Stage::Compare, " ?? ", ""}),
    [](const auto& info) { return info.param.name; });
// clang-format on

// The slip that spoiled brains: Enter pressed again once the word was taken.
TEST_F(Game, EnterPressedTwiceAfterTheWordStoresNoEmptyQuestion) {
  // Brings the game to Compare with WOLF taken and the box emptied.
  play({"=Animal.brn", "YYY", "N", "'wolf"});
  ASSERT_EQ(conv.stage(), Stage::Compare);
  // Enter on the empty box, the double press that used to store an empty question.
  ASSERT_TRUE(typeKey(conv, window, 13));
  clock.runUntilIdle();
  // The game must still wait for a question, with the box shown.
  EXPECT_EQ(conv.stage(), Stage::Compare);
  EXPECT_TRUE(window.isVisible(Control::InputWord));
  play({"'does it howl", "Y"});
  EXPECT_EQ(tree.textAt(7), "DOES IT HOWL?");
  EXPECT_EQ(tree.textAt(15), "WOLF");
  // A record whose text is a lone "?" would be an empty question with its mark added.
  EXPECT_EQ(readFile("Animal.brn").find(" ?\r\n"), std::string::npos);
}

// One answer per question: clicks that come while a step an answer led to is
// still armed (a double click, or clicks queued while the game was busy) are
// ignored, whatever the stage; they used to walk past the node just reached
// and store lessons where no game could reach them.
struct QueuedRow {
  std::string name;
  // Brings the game to the question the first click answers.
  Script before;      // played to rest first
  // Taken at once and arms a step.
  std::string first;  // a click taken at once ("Y" or "N")
  // E.g. 1 in YesWhileTheGuessIsArmed: Y at node 3 goes to 7 and arms Main, runNext runs Main,
  // which arms WordIs; the further clicks then come while WordIs is armed.
  int stepsBetween;   // one-shot steps run before the further clicks
  // Clicked one after another with no step run in between.
  std::string further;
  // The node the first click alone leads to once every step has run.
  std::int64_t nodeAfter;  // once every step has run
  // The letter of the first click, which the further clicks must not replace.
  std::string answerAfter;
  // The last line spoken once every step has run.
  std::string lastSpoken;
};
void PrintTo(const QueuedRow& r, std::ostream* os) { *os << r.name; }
class QueuedClicks : public ::testing::TestWithParam<QueuedRow> {};

// Further clicks come while a step is still armed; they must make no call, leave node, armed steps
// and answer as they were, and the game must go on as if only the first click had come.
TEST_P(QueuedClicks, AreIgnoredUntilTheStepTheAnswerArmedHasRun) {
  const QueuedRow& row = GetParam();
  GameHarness h;
  h.writeFile("Animal.brn", animalBrain());
  h.play(row.before);
  ASSERT_TRUE(click(h.conv, h.window, row.first == "Y" ? Control::Yes : Control::No));
  // runNext must find an event each time, or the row's count is too high.
  for (int i = 0; i < row.stepsBetween; ++i) ASSERT_TRUE(h.clock.runNext());
  const std::int64_t node = h.conv.nodeIndex();
  const std::vector<Timer> armed = h.armedSteps();
  ASSERT_FALSE(armed.empty());
  h.window.clearRecords();
  // Each click must still be delivered by the window; it is the conversation that ignores it.
  for (char c : row.further) ASSERT_TRUE(click(h.conv, h.window, c == 'Y' ? Control::Yes : Control::No));
  EXPECT_TRUE(h.window.calls().empty()) << "nothing armed, nothing changed";
  EXPECT_EQ(h.conv.nodeIndex(), node);
  EXPECT_EQ(h.armedSteps(), armed);
  EXPECT_EQ(letterOf(h.conv.answer()), row.first);
  h.clock.runUntilIdle();
  // With every step and tick run, the game ends where the first click alone leads.
  EXPECT_EQ(h.conv.nodeIndex(), row.nodeAfter);
  EXPECT_EQ(letterOf(h.conv.answer()), row.answerAfter);
  EXPECT_EQ(h.window.spoken().back(), row.lastSpoken);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, QueuedClicks,
    ::testing::Values(
        QueuedRow{"TwoYesAtAQuestion", {"=Animal.brn", "Y"}, "Y", 0, "Y", 3, "Y", "DOES IT BARK?"},
        QueuedRow{"YesThenNoAtAQuestion", {"=Animal.brn", "Y"}, "Y", 0, "N", 3, "Y", "DOES IT BARK?"},
        QueuedRow{"YesWhileTheGuessIsArmed", {"=Animal.brn", "YY"}, "Y", 1, "YY", 7, "Y", "Am I right?"},
        QueuedRow{"NoThenYesToTheGuess", {"=Animal.brn", "YYY"}, "N", 0, "Y", 7, "N",
                  "I know I am close, Please type your word in my Brain and hit enter"},
        QueuedRow{"YesTwiceToTheGuess", {"=Animal.brn", "YYY"}, "Y", 0, "Y", 7, "Y",
                  "Ha, Ha, I am right again!!! Please choose a Brain or Exit"},
        QueuedRow{"NoThenYesToTheLessonsQuestion", {"=Animal.brn", "YYY", "N", "'wolf", "'does it howl"}, "N", 0,
                  "Y", 0, "N", "Thanks BOB, That word has been added to my Brain."}),
    [](const auto& info) { return info.param.name; });
// clang-format on

TEST_F(Game, TheLessonTakesTheAnswerThatArmedItsStep) {
  // At the lesson's last question, with the question and word taken.
  play({"=Animal.brn", "YYY", "N", "'wolf", "'does it howl"});
  // No, the question does not describe WOLF, arms AdjustEnd.
  ASSERT_TRUE(click(conv, window, Control::No));
  ASSERT_TRUE(click(conv, window, Control::Yes));  // before the step runs: ignored
  clock.runUntilIdle();
  // The No was kept: WOLF goes to the No child 14 and DOG to 15.
  EXPECT_EQ(tree.textAt(14), "WOLF");
  EXPECT_EQ(tree.textAt(15), "DOG");
}

// The lock of the talk pacing is unchanged: once the step has run, a click
// before its first tick is a new answer to the new question.
TEST_F(Game, ClickAfterTheStepBeforeTheFirstTickAnswersTheNewQuestion) {
  // The root question has been spoken and its ticks are over.
  play({"=Animal.brn", "Y"});  // at node 1, buttons free again
  ASSERT_TRUE(click(conv, window, Control::Yes));
  // Runs only Main, which asks node 3's question and starts its ticks.
  clock.runPendingSteps();
  ASSERT_EQ(conv.nodeText(), "DOES IT BARK?");
  // This click is taken: node 3 goes to 7.
  ASSERT_TRUE(click(conv, window, Control::Yes)) << "the lock comes only with the first tick";
  EXPECT_EQ(conv.nodeIndex(), 7);
  clock.runUntilIdle();
  EXPECT_EQ(window.spoken().back(), "Am I right?");
  // The game reaches DOG at 7 and guesses it.
  EXPECT_EQ(conv.nodeText(), "DOG");
}

TEST_F(Game, BrainChosenDuringTheGreetingStartsAtOnceAndTakesOverThePacing) {
  // The greeting sets 70 ticks.
  conv.greet("BOB");
  // 1000 ms runs 10 of the greeting's ticks.
  clock.advance(1000);
  // The brain is chosen while 60 ticks are still left.
  ASSERT_TRUE(chooseBrain(conv, window, "Animal.brn"));
  clock.runUntilIdle();
  int flips = 0;
  for (const auto& f : clock.fired()) flips += f.timer == Timer::Animation;
  // 10 greeting ticks, then the 26 Main sets in their place; the remaining 60 never run.
  EXPECT_EQ(flips, 10 + 26);
  EXPECT_EQ(window.spoken(), (Lines{kHelloBob, kAnimalPrompt}));
  // The face stays shown after the pacing is taken over.
  EXPECT_TRUE(window.isVisible(Control::face));
}

// ---- The ends that the table's size and the file system force.

struct DeepRow {
  // The question's node; its answer child lies past the table.
  int questionAt;
  // 'Y' goes to 2n + 1 and 'N' to 2n: 50000 Y gives 100001, 50001 N gives 100002, 99999 Y gives
  // 199999.
  char answer;
};
void PrintTo(const DeepRow& r, std::ostream* os) { *os << r.questionAt << ' ' << r.answer; }
class PastTheTable : public ::testing::TestWithParam<DeepRow> {};

// Each row answers a question whose child is past the table and checks that the game ends as a
// dead end without reading any cell there.
TEST_P(PastTheTable, MainReadsNothingThereAndEndsTheGameAsADeadEnd) {
  const DeepRow row = GetParam();
  GameHarness h;
  h.writeTree("Deep.brn", chainTo(row.questionAt, "Q" + std::to_string(row.questionAt) + "?"));
  const std::string path = answersTo(row.questionAt);
  // answersTo gives the clicks from the prompt down to the question's node.
  h.play({"=Deep.brn", path});
  ASSERT_EQ(h.conv.nodeIndex(), row.questionAt);
  ASSERT_EQ(h.window.spoken().back(), "Q" + std::to_string(row.questionAt) + "?");
  h.window.clearRecords();
  h.steps.clear();
  // The answer that leads past the table.
  h.play({std::string(1, row.answer)});
  EXPECT_GT(h.conv.nodeIndex(), knowledge::BrainTree::kLastIndex);
  EXPECT_EQ(h.window.spoken(), (Lines{"Sorry - This branch of my Brain is full", "Click on a subject again"}));
  // The text is still the last question, so no cell past the table was read.
  EXPECT_EQ(h.conv.nodeText(), "Q" + std::to_string(row.questionAt) + "?") << "no cell was read";
  // Only two steps: Main, which finds the index past the table, then BranchFull.
  ASSERT_EQ(h.steps.size(), 2u);
  EXPECT_EQ(h.steps[1].timer, Timer::BranchFull);
  EXPECT_EQ(h.steps[1].ticksAfter, ticks::kBranchFull);
  EXPECT_EQ(h.conv.stage(), Stage::PLAY);
  EXPECT_TRUE(h.window.isVisible(Control::brainBox));
  EXPECT_TRUE(h.window.isVisible(Control::Yes));
  EXPECT_TRUE(h.window.isVisible(Control::face));
  // Further answers change nothing; the list starts a fresh game.
  h.play({"YN"});
  EXPECT_EQ(h.window.spoken().size(), 2u);
  h.play({"=Deep.brn"});
  // A new brain starts at the prompt, node 0.
  EXPECT_EQ(h.conv.stage(), Stage::Main);
  EXPECT_EQ(h.conv.nodeIndex(), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, PastTheTable,
                         ::testing::Values(DeepRow{50000, 'Y'}, DeepRow{50001, 'N'}, DeepRow{99999, 'Y'}),
                         [](const auto& info) {
                           return std::to_string(info.param.questionAt) + "_" + info.param.answer;
                         });

struct GuessRow {
  // The node of the wrong guess; its lesson needs cells 2n and 2n + 1.
  int wordAt;
  // True when both children fit: at 49999 they are 99998 and 99999; at 50000 the Yes child 100001
  // is already past the table.
  bool lessonFits;
};
void PrintTo(const GuessRow& r, std::ostream* os) { *os << r.wordAt; }
class WrongGuessDeepDown : public ::testing::TestWithParam<GuessRow> {};

// Each row guesses a word deep down and checks that a No tells at once, before any typing, whether
// a lesson can be stored there.
TEST_P(WrongGuessDeepDown, PlayerHearsBeforeTypingWhetherTheBranchCanLearn) {
  const GuessRow row = GetParam();
  GameHarness h;
  h.writeTree("Deep.brn", chainTo(row.wordAt, "DEEP"));
  // The file as written, to show that a refused lesson leaves it unchanged.
  const std::string before = h.readFile("Deep.brn");
  h.play({"=Deep.brn", answersTo(row.wordAt)});
  ASSERT_EQ(h.conv.stage(), Stage::YesOrNo);
  ASSERT_EQ(h.conv.nodeIndex(), row.wordAt);
  h.window.clearRecords();
  h.play({"N"});
  if (row.lessonFits) {
    EXPECT_EQ(h.window.spoken(), kWrongo);
    EXPECT_EQ(h.conv.stage(), Stage::NewClue);
    // The word, the question, then No: the question does not describe SHALLOW.
    h.play({"'shallow", "'is it deep", "N"});
    EXPECT_EQ(h.tree.textAt(row.wordAt), "IS IT DEEP?");
    // SHALLOW takes the No child and the old word DEEP the Yes child.
    EXPECT_EQ(h.tree.textAt(2 * row.wordAt), "SHALLOW");
    EXPECT_EQ(h.tree.textAt(2 * row.wordAt + 1), "DEEP");
    EXPECT_NE(h.readFile("Deep.brn"), before);
    return;
  }
  EXPECT_EQ(h.window.spoken(), (Lines{"You got me, but this branch of my Brain is full and cannot learn your word",
                                      "Click on a subject again"}));
  EXPECT_EQ(h.conv.stage(), Stage::PLAY);
  EXPECT_TRUE(h.window.isVisible(Control::brainBox));
  EXPECT_FALSE(h.window.isVisible(Control::InputWord));
  EXPECT_TRUE(h.window.isVisible(Control::Yes));
  // After NoRoom's ticks have all run.
  EXPECT_EQ(h.conv.talkTicks(), 0);
  EXPECT_EQ(h.steps.back().timer, Timer::NoRoom);
  EXPECT_EQ(h.steps.back().ticksAfter, ticks::kNoRoom);
  EXPECT_EQ(h.readFile("Deep.brn"), before) << "nothing written";
  EXPECT_EQ(h.tree.textAt(row.wordAt), "DEEP");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, WrongGuessDeepDown,
                         ::testing::Values(GuessRow{49999, true}, GuessRow{50000, false},
                                           GuessRow{65535, false}, GuessRow{100000, false}),
                         [](const auto& info) { return std::to_string(info.param.wordAt); });
// clang-format on

// A record 0 in the file replaces the prompt: a word at node 0 has no room for a lesson either.
TEST_F(Game, WordInThePromptCellCannotLearn) {
  // Record 0 replaces the prompt with a word, and the top index is 1.
  writeFile("Odd.brn", top(1) + rec(0, "ROCK") + rec(1, "IS IT HARD?"));
  // The brain opens on ROCK as a guess, and N says it is wrong.
  play({"=Odd.brn", "N"});
  EXPECT_EQ(window.spoken(), (Lines{"Well, BOB, I think your word is", "ROCK", "Am I right?",
                                    "You got me, but this branch of my Brain is full and cannot learn your word",
                                    "Click on a subject again"}));
}

// The save fails, and the game must say so in place of the thanks and keep neither the file nor
// the table changed.
TEST_F(Game, FailedSaveIsToldInPlaceOfTheThanksAndNothingIsReportedSaved) {
  play({"=Animal.brn", "YYY", "N", "'wolf", "'does it howl"});
  // The file becomes read-only, so the lesson's save fails; the harness gives the rights back when
  // it is destroyed.
  ASSERT_EQ(::chmod((dir() / "Animal.brn").c_str(), 0444), 0);
  window.clearRecords();
  steps.clear();
  // The answer that makes AdjustEnd save.
  play({"Y"});
  EXPECT_EQ(window.spoken(), (Lines{"Sorry BOB, My Brain could not be saved, so that word will be forgotten."}));
  // The failed save leaves the file as it was.
  EXPECT_EQ(readFile("Animal.brn"), animalBrain());
  EXPECT_FALSE(conv.lastError().empty());
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].timer, Timer::AdjustEnd);
  // The failure has a tick count of its own.
  EXPECT_EQ(steps[0].ticksAfter, ticks::kNotSaved);
  EXPECT_EQ(conv.stage(), Stage::PLAY);
  // The game ends as after a lesson: node 0 at PLAY.
  EXPECT_EQ(conv.nodeIndex(), 0);
  EXPECT_FALSE(window.isVisible(Control::Yes));
  EXPECT_TRUE(window.isVisible(Control::brainBox));
  // The table holds what the file holds: no trace of the lesson.
  EXPECT_EQ(tree.textAt(7), "DOG");
  EXPECT_EQ(tree.textAt(15), "");
  // The next game guesses DOG again: the lesson left no trace.
  play({"=Animal.brn", "YYY"});
  EXPECT_EQ(conv.nodeText(), "DOG");
}

// Two games on one brain, as two windows or the game and the terminal tool:
// each loaded the brain before the other saved.
TEST_F(Game, TwoGamesOnOneBrainKeepBothLessons) {
  // A second game on the same folder: its own tree and BrainFile, the folder shared.
  GameHarness other(dir());
  play({"=Animal.brn", "YYY", "N", "'wolf", "'does it howl"});       // DOG guessed at node 7
  // Y, N, N: 1, 2, 4, where the other game guesses ROCK.
  other.play({"=Animal.brn", "YNN", "N", "'tree", "'is it alive"});  // ROCK guessed at node 4
  // Both have loaded the brain; this game saves first.
  play({"Y"});
  // The other game saves after the file was changed under it.
  other.play({"Y"});
  EXPECT_EQ(window.spoken().back(), "Thanks BOB, That word has been added to my Brain.");
  EXPECT_EQ(other.window.spoken().back(), "Thanks BOB, That word has been added to my Brain.");
  const std::string both = top(15) + rec(1, "IS IT AN ANIMAL?") + rec(2, "IS IT GREEN?") + rec(3, "DOES IT BARK?") +
                           rec(4, "IS IT ALIVE?") + rec(5, "***") + rec(6, "DOES IT PURR?") + rec(7, "DOES IT HOWL?") +
                           rec(8, "ROCK") + rec(9, "TREE") + rec(13, "CAT") + rec(14, "DOG") + rec(15, "WOLF");
  // The file holds both lessons: HOWL at 7 with 14 DOG and 15 WOLF, ALIVE at 4 with 8 ROCK and 9
  // TREE, and top index 15.
  EXPECT_EQ(readFile("Animal.brn"), both);
  // The other game's table is the merged file, not only its own lesson.
  EXPECT_EQ(knowledge::formatBrain(other.tree), both) << "the table holds what the file holds";
  // A saved lesson ends the game at node 0.
  EXPECT_EQ(other.conv.nodeIndex(), 0);
}

TEST_F(Game, SecondLessonAtTheSameWordGoesInsideTheFirst) {
  GameHarness other(dir());
  play({"=Animal.brn", "YYY", "N", "'wolf", "'does it howl"});
  // Both lessons are at DOG, node 7.
  other.play({"=Animal.brn", "YYY", "N", "'fox", "'is it red"});
  play({"Y"});        // node 7: DOES IT HOWL?, 15 WOLF, 14 DOG
  other.play({"Y"});  // DOG now at 14: IS IT RED?, 29 FOX, 28 DOG
  EXPECT_EQ(other.window.spoken().back(), "Thanks BOB, That word has been added to my Brain.");
  // The second lesson follows DOG to 14: IS IT RED? at 14, DOG at 28, FOX at 29, with top index
  // 29.
  EXPECT_EQ(readFile("Animal.brn"), top(29) + rec(1, "IS IT AN ANIMAL?") + rec(2, "IS IT GREEN?") +
                                        rec(3, "DOES IT BARK?") + rec(4, "ROCK") + rec(5, "***") +
                                        rec(6, "DOES IT PURR?") + rec(7, "DOES IT HOWL?") + rec(13, "CAT") +
                                        rec(14, "IS IT RED?") + rec(15, "WOLF") + rec(28, "DOG") + rec(29, "FOX"));
  // Both games now play the same brain.
  play({"=Animal.brn", "YYYNY"});
  EXPECT_EQ(conv.nodeText(), "FOX");
}

TEST_F(Game, LessonThatNoLongerFitsIsRefusedAndTheTableIsTheFile) {
  // The lesson waits for its last answer; DOG at 7 is in the table.
  play({"=Animal.brn", "YYY", "N", "'wolf", "'does it howl"});
  // Meanwhile the brain was rebuilt with another root question.
  const std::string rebuilt = top(3) + rec(1, "IS IT ALIVE?") + rec(2, "ROCK") + rec(3, "DOG");
  writeFile("Animal.brn", rebuilt);
  window.clearRecords();
  // The save is refused, spoken as a failed save.
  play({"Y"});
  EXPECT_EQ(window.spoken(), (Lines{"Sorry BOB, My Brain could not be saved, so that word will be forgotten."}));
  EXPECT_EQ(conv.stage(), Stage::PLAY);
  EXPECT_EQ(readFile("Animal.brn"), rebuilt);
  // The table is reloaded from the rebuilt file.
  EXPECT_EQ(knowledge::formatBrain(tree), rebuilt);
  EXPECT_NE(conv.lastError().find("changed by another game"), std::string::npos) << conv.lastError();
}

struct BadBrain {
  std::string name;
  std::string file;
  // Any other value is written as the file's bytes; "\r\n" gives a file holding only a line break.
  std::string bytes;  // "" for a missing file, "/" for a folder, "|" for a FIFO
};
void PrintTo(const BadBrain& r, std::ostream* os) { *os << r.name; }
class UnreadableBrain : public ::testing::TestWithParam<BadBrain> {};

// Each row chooses a brain that cannot be loaded and checks that the game states so and keeps the
// brain and table it had.
TEST_P(UnreadableBrain, StepSaysSoTheListComesBackAndNoGameStarts) {
  const BadBrain& row = GetParam();
  GameHarness h;
  h.writeFile("Animal.brn", animalBrain());
  // The dead end leaves the game at node 5 with the table loaded from Animal.brn, so the test can
  // show that neither changes.
  h.play({"=Animal.brn", "YNY"});  // a dead end leaves the buttons shown
  if (row.bytes == "/") {
    // A folder with the brain's name.
    std::filesystem::create_directory(h.dir() / row.file);
  } else if (row.bytes == "|") {
    // A named pipe with the brain's name.
    ASSERT_EQ(::mkfifo((h.dir() / row.file).c_str(), 0644), 0);
  } else if (!row.bytes.empty()) {
    h.writeFile(row.file, row.bytes);
  }
  h.window.clearRecords();
  h.steps.clear();
  ASSERT_TRUE(chooseBrain(h.conv, h.window, row.file));
  EXPECT_FALSE(h.window.isVisible(Control::brainBox)) << "the list goes while Zarvo answers";
  EXPECT_TRUE(h.window.spoken().empty()) << "the click speaks nothing";
  h.clock.runUntilIdle();
  EXPECT_EQ(h.window.spoken(), (Lines{"Sorry - I cannot read that Brain", "Please choose another Brain or Exit"}));
  // Only the Unreadable step runs; no Main follows.
  ASSERT_EQ(h.steps.size(), 1u);
  EXPECT_EQ(h.steps[0].timer, Timer::Unreadable);
  EXPECT_TRUE(h.window.isVisible(Control::brainBox));
  EXPECT_EQ(h.conv.stage(), Stage::PLAY);
  // The node the dead end left; the failed load does not reset it.
  EXPECT_EQ(h.conv.nodeIndex(), 5) << "the table is untouched";
  // The table still holds the animal brain's prompt.
  EXPECT_EQ(h.tree.textAt(0), kAnimalPrompt);
  // The brain in use is still Animal.brn.
  EXPECT_EQ(h.file.brainFile(), "Animal.brn");
  // The failure is kept for reading, not spoken.
  EXPECT_FALSE(h.conv.lastError().empty());
  // At PLAY after the failure, answers start nothing.
  h.play({"Y"});
  EXPECT_EQ(h.window.spoken().size(), 2u) << "answers start nothing";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, UnreadableBrain,
                         ::testing::Values(BadBrain{"Missing", "Gone.brn", ""}, BadBrain{"Folder", "Dir.brn", "/"},
                                           BadBrain{"Empty", "Empty.brn", "\r\n"},
                                           BadBrain{"Fifo", "Pipe.brn", "|"},
                                           BadBrain{"NotABrain", "Junk.brn", "HELLO WORLD\r\n"}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
// clang-format on
}  // namespace conversation::testing
