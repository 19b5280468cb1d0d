// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The talk pacing: flips of the face, the lock on the answer buttons, runs and count changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversation/RecordingWindow.h"
#include "conversation/TalkPacer.h"
#include "conversation/WindowTimers.h"

namespace conversation {
namespace {

// The window after the greeting: face shown, answer buttons shown and enabled
// (as Compare leaves them), a pacer ticking on the virtual clock. The Cheater
// timer stands for a one-shot step that changes the count.
struct Paced : ::testing::Test {
  RecordingWindow window;
  TalkPacer pacer{window};
  int changeTo = 0;
  WindowTimers clock{window, [this](Timer t) {
                       if (t == Timer::Animation) {
                         pacer.Animation_Timer();
                       } else {
                         window.setInterval(t, kStopped);
                         pacer.setTalkTicks(changeTo);
                       }
                     }};
  Paced() {
    window.preset(Control::face, true, true);
    window.preset(Control::Yes, true, true);
    window.preset(Control::No, true, true);
  }
  int ticks() const {
    int n = 0;
    for (const auto& f : clock.fired()) n += f.timer == Timer::Animation;
    return n;
  }
  bool locked() const { return !window.isEnabled(Control::Yes) && !window.isEnabled(Control::No); }
  bool unlocked() const { return window.isEnabled(Control::Yes) && window.isEnabled(Control::No); }
};

TEST_F(Paced, RunOfTwelveFlipsTwelveTimesAndLocksFromFirstTickToLast) {
  pacer.start(12);
  EXPECT_EQ(window.interval(Timer::Animation), 100);
  clock.advance(99);
  EXPECT_EQ(ticks(), 0);
  EXPECT_TRUE(unlocked()) << "the lock begins with the first tick, not with the start";
  for (int k = 1; k <= 12; ++k) {
    clock.advance(1);
    EXPECT_EQ(ticks(), k) << "tick " << k << " at " << k * 100 << " ms";
    EXPECT_EQ(clock.now(), k * 100);
    EXPECT_EQ(pacer.talkTicks(), 12 - k);
    EXPECT_EQ(window.isVisible(Control::face), k % 2 == 0) << "tick " << k;
    if (k < 12) {
      EXPECT_TRUE(locked()) << "tick " << k;
      EXPECT_EQ(window.interval(Timer::Animation), 100);
    }
    clock.advance(99);
  }
  EXPECT_TRUE(unlocked());
  EXPECT_EQ(window.interval(Timer::Animation), 0);
  clock.advance(10000);
  EXPECT_EQ(ticks(), 12) << "no tick after the last";
  EXPECT_TRUE(clock.idle());
}

TEST_F(Paced, EachTickDisablesYesThenNoAndTheLastEnablesNoThenYes) {
  pacer.start(2);
  clock.advance(100);
  const std::vector<std::string> first = {"> Animation", "setEnabled Yes 0", "setEnabled No 0", "setVisible face 0"};
  const std::vector<std::string> last = {"> Animation",       "setEnabled Yes 0",        "setEnabled No 0",
                                         "setVisible face 1", "setInterval Animation 0", "setEnabled No 1",
                                         "setEnabled Yes 1"};
  std::vector<std::string> calls(window.calls().begin() + 1, window.calls().end());
  EXPECT_EQ(calls, first);
  window.clearRecords();
  clock.advance(100);
  EXPECT_EQ(window.calls(), last);
}

TEST_F(Paced, HiddenButtonsAreLockedAndUnlockedWithoutBeingShown) {
  window.preset(Control::Yes, false, false);
  window.preset(Control::No, false, false);
  pacer.start(4);
  clock.advance(100);
  EXPECT_TRUE(locked());
  clock.runUntilIdle();
  EXPECT_TRUE(unlocked());
  EXPECT_FALSE(window.isVisible(Control::Yes));
  EXPECT_FALSE(window.isVisible(Control::No));
}

// Main starts a run with the clock first and a count of 12; a step 1 ms later
// sets a new count before the first tick. The run goes on with it.
TEST_F(Paced, CountChangedBeforeTheFirstTickReplacesTheRun) {
  for (int newCount : {10, 40}) {
    SCOPED_TRACE(newCount);
    const int before = ticks();
    changeTo = newCount;
    pacer.startClockFirst(12);
    window.setInterval(Timer::Cheater, kArmed);
    clock.runUntilIdle();
    EXPECT_EQ(ticks() - before, newCount);
    EXPECT_TRUE(window.isVisible(Control::face)) << "an even count ends as it started";
    EXPECT_TRUE(unlocked());
  }
}

TEST_F(Paced, RestartAfterAnOddNumberOfTicksLeavesTheFaceHiddenForLaterRuns) {
  pacer.start(12);
  clock.advance(300);
  ASSERT_FALSE(window.isVisible(Control::face));
  pacer.start(12);  // the clock keeps its period: the next tick is at 400 ms
  clock.advance(100);
  EXPECT_EQ(ticks(), 4);
  clock.runUntilIdle();
  EXPECT_EQ(ticks(), 15);
  EXPECT_FALSE(window.isVisible(Control::face));
  pacer.start(30);
  clock.runUntilIdle();
  EXPECT_EQ(ticks(), 45);
  EXPECT_FALSE(window.isVisible(Control::face)) << "an even run ends where it began";
}

TEST_F(Paced, CountSetWhileStoppedTicksNothingUntilTheNextStartReplacesIt) {
  pacer.setTalkTicks(30);
  clock.advance(10000);
  EXPECT_EQ(ticks(), 0);
  EXPECT_TRUE(unlocked());
  pacer.start(4);
  clock.runUntilIdle();
  EXPECT_EQ(ticks(), 4);
  EXPECT_EQ(clock.now(), 10400);
}

TEST_F(Paced, BothStartOrdersGiveTheSameRun) {
  pacer.startClockFirst(70);
  EXPECT_EQ(window.calls().back(), "setInterval Animation 100");
  clock.runUntilIdle();
  EXPECT_EQ(ticks(), 70);
  EXPECT_EQ(clock.now(), 7000) << "70 ticks last seven seconds";
  pacer.start(70);
  clock.runUntilIdle();
  EXPECT_EQ(ticks(), 140);
  EXPECT_TRUE(window.isVisible(Control::face));
}

}  // namespace
}  // namespace conversation
