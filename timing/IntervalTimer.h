// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A timer with the interval semantics the game's window timers rely on.
#pragma once

#include <functional>
#include <memory>

#include "timing/Clock.h"

namespace timing {

// Interval 0 means stopped (below 0 too); n > 0 ticks every n ms. Setting the
// interval it already has keeps the running period; any other starts a new
// one from now. The handler runs from the clock's event loop, never inside the
// code that sets the interval. So a step armed with 1 ms runs once if it sets
// its interval back to 0 first thing, and the talk clock ticks every 100 ms
// while its interval is 100.
class IntervalTimer {
 public:
  IntervalTimer(Clock& clock, std::function<void()> onTick);
  IntervalTimer(const IntervalTimer&) = delete;
  IntervalTimer& operator=(const IntervalTimer&) = delete;

  void setInterval(int ms);
  int interval() const { return interval_; }

 private:
  std::unique_ptr<Timer> timer_;
  int interval_ = 0;
};

}  // namespace timing
