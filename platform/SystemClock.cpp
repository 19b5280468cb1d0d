// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The system's clock: QElapsedTimer for the time, QTimer for the timers.
#include "platform/SystemClock.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <utility>

namespace platform {

namespace {

class SystemTimer : public timing::Timer {
 public:
  explicit SystemTimer(std::function<void()> onTimeout) {
    // To the millisecond: a coarse timer may wake the program a few
    // milliseconds early only to wait again for the rest.
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [onTimeout = std::move(onTimeout)] {
      if (onTimeout) onTimeout();
    });
  }
  void start(int ms, Kind kind) override {
    timer_.setSingleShot(kind == Kind::SingleShot);
    timer_.start(ms < 0 ? 0 : ms);
  }
  void stop() override { timer_.stop(); }
  bool isActive() const override { return timer_.isActive(); }

 private:
  QTimer timer_;
};

class SystemClock : public timing::Clock {
 public:
  SystemClock() { clock_.start(); }
  std::int64_t now() const override { return clock_.elapsed(); }
  std::unique_ptr<timing::Timer> makeTimer(std::function<void()> onTimeout) override {
    return std::make_unique<SystemTimer>(std::move(onTimeout));
  }

 private:
  QElapsedTimer clock_;
};

}  // namespace

timing::Clock& systemClock() {
  static SystemClock clock;
  return clock;
}

}  // namespace platform
