// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A timer with the interval semantics the game's steps rely on.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

namespace platform {

// Interval 0 means stopped (unlike QTimer, where 0 fires continuously); n > 0
// ticks every n ms on a precise timer. Setting the interval it already has
// keeps the running period. The handler runs from the event loop, never inside
// the code that sets the interval.
class IntervalTimer : public QObject {
 public:
  explicit IntervalTimer(std::function<void()> onTick, QObject* parent = nullptr);
  void setInterval(int ms);
  int interval() const { return interval_; }

 private:
  QTimer timer_;
  int interval_ = 0;
  std::function<void()> onTick_;
};

}  // namespace platform
