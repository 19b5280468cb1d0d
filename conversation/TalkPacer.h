// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The talk pacing: blinks the face and locks the answer buttons for a count of 100 ms ticks.
#pragma once

#include "conversation/Window.h"

namespace conversation {

// Holds talkTicks and runs the Animation timer of a Window. Nothing here reads a
// clock: the window calls Animation_Timer for each tick of Animation.
class TalkPacer {
 public:
  explicit TalkPacer(Window& window) : window_(window) {}

  int talkTicks() const { return talkTicks_; }

  // Changes the count alone: a run that is on goes on with it; with the clock
  // stopped nothing ticks until the next start. A negative count counts as 0.
  void setTalkTicks(int ticks) { talkTicks_ = ticks < 0 ? 0 : ticks; }
  // Gives Animation the interval 100 (a running clock keeps its period).
  void startClock() { window_.setInterval(Timer::Animation, kTickMs); }

  // Starts a run of n ticks, the count first and then the clock: the order of
  // the conversation's steps.
  void start(int ticks) {
    setTalkTicks(ticks);
    startClock();
  }
  // The same with the clock first: the order of the greeting.
  void startClockFirst(int ticks) {
    startClock();
    setTalkTicks(ticks);
  }

  // One tick of Animation: lock Yes and No, count down and flip the face; the
  // tick that reaches 0 stops the clock and unlocks No, then Yes.
  void Animation_Timer();

 private:
  Window& window_;
  int talkTicks_ = 0;
};

}  // namespace conversation
