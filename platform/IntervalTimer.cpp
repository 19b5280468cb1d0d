// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A timer whose interval 0 means stopped.
#include "platform/IntervalTimer.h"

namespace platform {

IntervalTimer::IntervalTimer(std::function<void()> onTick, QObject* parent)
    : QObject(parent), onTick_(std::move(onTick)) {
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] {
    if (onTick_) onTick_();
  });
}

void IntervalTimer::setInterval(int ms) {
  if (ms == interval_) return;
  interval_ = ms;
  if (ms <= 0) {
    interval_ = 0;
    timer_.stop();
  } else {
    timer_.start(ms);
  }
}

}  // namespace platform
