// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A timer whose interval 0 means stopped.
#include "timing/IntervalTimer.h"

#include <utility>

namespace timing {

IntervalTimer::IntervalTimer(Clock& clock, std::function<void()> onTick)
    : timer_(clock.makeTimer([onTick = std::move(onTick)] {
        if (onTick) onTick();
      })) {}

void IntervalTimer::setInterval(int ms) {
  if (ms < 0) ms = 0;
  if (ms == interval_) return;  // keeps its period
  interval_ = ms;
  if (ms == 0) {
    timer_->stop();
  } else {
    timer_->start(ms, Timer::Kind::Repeating);
  }
}

}  // namespace timing
