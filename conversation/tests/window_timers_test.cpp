// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window-less harness: the window timers' event order on the virtual clock and the window's key and click delivery.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "knowledge/BrainFile.h"
#include "knowledge/BrainTree.h"
#include "conversation/Conversation.h"
#include "conversation/RecordingWindow.h"
#include "conversation/WindowTimers.h"
#include "timing/VirtualClock.h"

namespace conversation {
namespace {

// Each timer event runs a script given per timer; the log shows what ran when.
struct Clocked : ::testing::Test {
  // The window the timer tests arm and stop timers on; the harness below watches it, so arming is
  // a call on the window, not on the clock.
  RecordingWindow window;
  std::vector<std::string> log;
  // The default script does nothing, so a timer is never stopped and keeps firing, as the
  // every-millisecond test relies on.
  std::function<void(Timer)> script = [](Timer) {};
  // Declared after log and script so both exist before the handler can run. The handler logs
  // "name@now" before running the script, so the log keeps firing order even when the script arms
  // or stops timers.
  WindowTimers clock{window, [this](Timer t) {
                       log.push_back(std::string(nameOf(t)) + "@" + std::to_string(clock.now()));
                       script(t);
                     }};
};

TEST_F(Clocked, StepRunsOnceAfterTheArmingHandlerEvenWhenArmedTwice) {
  // Every timer stops itself when it fires, so each arming yields exactly one entry however far
  // the clock is advanced.
  script = [this](Timer t) {
    window.setInterval(t, kStopped);
    if (t == Timer::Main) {
      window.setInterval(Timer::WordIs, kArmed);
      window.setInterval(Timer::WordIs, kArmed);
      log.push_back("Main returns");
    }
  };
  // Armed at time 0; the expected log shows Main first runs at 1.
  window.setInterval(Timer::Main, kArmed);
  EXPECT_TRUE(log.empty()) << "nothing runs inside the arming code";
  // Although 1000 ms pass, only three entries appear because every timer stopped itself, and
  // WordIs, armed twice at 1, runs once at 2.
  clock.advance(1000);
  EXPECT_EQ(log, (std::vector<std::string>{"Main@1", "Main returns", "WordIs@2"}));
}

TEST_F(Clocked, StepThatKeepsItsIntervalRunsEveryMillisecond) {
  // With the do-nothing script Main is never stopped, so it fires at 1, 2 and 3.
  window.setInterval(Timer::Main, kArmed);
  clock.advance(3);
  EXPECT_EQ(log, (std::vector<std::string>{"Main@1", "Main@2", "Main@3"}));
  // A timer that never stops leaves the clock never idle, which runUntilIdle reports by throwing.
  EXPECT_THROW(clock.runUntilIdle(50), std::runtime_error);
}

TEST_F(Clocked, SimultaneousEventsRunByDueTimeThenArmingOrder) {
  // Animation keeps its interval so later periods can be measured; every other timer stops after
  // one event.
  script = [this](Timer t) {
    if (t != Timer::Animation) window.setInterval(t, kStopped);
  };
  window.setInterval(Timer::Animation, kTickMs);  // due at 100
  clock.advance(99);
  window.setInterval(Timer::Cheater, kArmed);  // due at 100 too, armed later
  window.setInterval(Timer::Main, kArmed);
  // At 100 all three are due; Animation was armed first, then Cheater, then Main, and they run in
  // that order.
  clock.advance(1);
  EXPECT_EQ(log, (std::vector<std::string>{"Animation@100", "Cheater@100", "Main@100"}));
  window.setInterval(Timer::Animation, kTickMs);  // the same interval keeps its period
  clock.advance(150);
  EXPECT_EQ(log.back(), "Animation@200");
  // Stopping and restarting at 250 makes the next event due at 350; keeping the old period would
  // have given 300.
  window.setInterval(Timer::Animation, kStopped);
  window.setInterval(Timer::Animation, kTickMs);  // a stop and a start begin a new period
  clock.advance(100);
  EXPECT_EQ(log.back(), "Animation@350");
}

TEST_F(Clocked, NoEventRunsInsideAHandler) {
  // A handler that advances the clock would run events inside an event; the harness refuses this
  // with a logic_error.
  script = [this](Timer) { clock.advance(10); };
  window.setInterval(Timer::Main, kArmed);
  EXPECT_THROW(clock.advance(5), std::logic_error);
}

TEST(WindowTimersOnAGivenClock, EventsTakeTheirTurnWithTheClocksOtherTimers) {
  timing::VirtualClock clock;
  RecordingWindow window;
  // Armed at 0 before the timers exist, Animation is first due at 100 on the shared clock.
  window.setInterval(Timer::Animation, kTickMs);  // already running: due a period after the timers start
  std::vector<std::string> log;
  auto stamp = [&](const std::string& what) { log.push_back(what + "@" + std::to_string(clock.now())); };
  auto other = clock.makeTimer([&] { stamp("other"); });
  WindowTimers timers(clock, window, [&](Timer t) {
    stamp(std::string(nameOf(t)));
    if (t != Timer::Animation) window.setInterval(t, kStopped);
  });
  // A timer of the same clock that is not the window's; it fires once, at 150, between the two
  // Animation events.
  other->start(150, timing::Timer::Kind::SingleShot);
  window.setInterval(Timer::Main, kArmed);
  clock.advance(200);
  EXPECT_EQ(log, (std::vector<std::string>{"Main@1", "Animation@100", "other@150", "Animation@200"}));
  EXPECT_EQ(timers.fired().size(), 3u) << "only the window's own timers are its events";
  // The window's call log holds "> Animation" once per Animation event, here at 100 and 200.
  EXPECT_EQ(std::count(window.calls().begin(), window.calls().end(), "> Animation"), 2);
}

TEST(Delivery, KeysReachOnlyAnOpenBoxAndAreAppliedAfterTheHandler) {
  RecordingWindow window;
  knowledge::BrainTree tree;
  knowledge::BrainFile file(tree);
  Conversation conv(window, tree, file);

  // typeKey reports false when the key was not delivered; the message on each check says which
  // state refuses it.
  EXPECT_FALSE(typeKey(conv, window, 'a')) << "hidden box";
  window.preset(Control::InputWord, true, false);
  EXPECT_FALSE(typeKey(conv, window, 'a')) << "disabled box";
  window.preset(Control::InputWord, true, true);

  // typedText is always the text before the key; letters go in as capitals.
  struct Key {
    // The key code given to typeKey.
    int code;
    // What conv.typedText() must hold after this key: the box text before the key was applied.
    std::string typedBefore;
    // The box's text after the key: the text before plus the key's capital, or a line break for
    // code 13.
    std::string boxAfter;
  };
  // clang-format off
  const std::vector<Key> keys = {
      {'w', "", "W"},
      {0xE9, "W", "W\xC9"},          // é becomes É
      {0xFF, "W\xC9", "W\xC9\x9F"},  // ÿ becomes Ÿ
      {0xDF, "W\xC9\x9F", "W\xC9\x9F\xDF"},  // ß has no capital
      {'1', "W\xC9\x9F\xDF", "W\xC9\x9F\xDF" "1"},
      {13, "W\xC9\x9F\xDF" "1", "W\xC9\x9F\xDF" "1\n"},
  };
  // clang-format on
  for (const Key& k : keys) {
    // ASSERT stops the loop at the first refusal, since every later row expects the text the
    // earlier rows built.
    ASSERT_TRUE(typeKey(conv, window, k.code));
    EXPECT_EQ(conv.typedText(), k.typedBefore) << k.code;
    EXPECT_EQ(window.text(Control::InputWord), k.boxAfter) << k.code;
  }
  EXPECT_TRUE(window.calls().empty()) << "keys arm nothing before a game";

  // Buttons and the brain list follow the same rule as the box: hidden or disabled controls take
  // no input.
  EXPECT_FALSE(click(conv, window, Control::Yes)) << "hidden button";
  window.preset(Control::Yes, true, false);
  EXPECT_FALSE(click(conv, window, Control::Yes)) << "disabled button";
  EXPECT_FALSE(chooseBrain(conv, window, "Animal.brn")) << "hidden list";
}

TEST(Delivery, KeyHandlerReplacesTheCodeByItsCapital) {
  RecordingWindow window;
  knowledge::BrainTree tree;
  knowledge::BrainFile file(tree);
  Conversation conv(window, tree, file);
  // Pairs of a code in and the code the handler must leave; codes without a capital, including 13
  // and 8, must come back unchanged.
  const std::vector<std::pair<int, int>> codes = {{'a', 'A'},   {'z', 'Z'},   {'A', 'A'},   {'?', '?'},   {13, 13},
                                                  {8, 8},       {0x9A, 0x8A}, {0x9C, 0x8C}, {0x9E, 0x8E}, {0xE0, 0xC0},
                                                  {0xFE, 0xDE}, {0xF7, 0xF7}, {0xB5, 0xB5}, {0x83, 0x83}};
  for (auto [in, out] : codes) {
    int key = in;
    // The handler takes the key by reference and rewrites it in place, which is what the check
    // reads back.
    conv.InputWord_KeyPress(key);
    EXPECT_EQ(key, out) << in;
  }
}

}  // namespace
}  // namespace conversation
