// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The system's clock and random generator.
#include "speech/Timing.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTimer>

namespace speech {

namespace {

class SystemTimer : public ClockTimer {
 public:
  explicit SystemTimer(std::function<void()> onTimeout) {
    // To the millisecond: a coarse timer may wake the program a few
    // milliseconds early only to wait again for the rest.
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, std::move(onTimeout));
  }
  void start(int ms, Kind kind) override {
    timer_.setSingleShot(kind == Kind::SingleShot);
    timer_.start(ms);
  }
  void stop() override { timer_.stop(); }
  bool isActive() const override { return timer_.isActive(); }

 private:
  QTimer timer_;
};

class SystemClock : public Clock {
 public:
  SystemClock() { clock_.start(); }
  std::int64_t now() const override { return clock_.elapsed(); }
  std::unique_ptr<ClockTimer> makeTimer(std::function<void()> onTimeout) override {
    return std::make_unique<SystemTimer>(std::move(onTimeout));
  }

 private:
  QElapsedTimer clock_;
};

class SystemRandom : public Random {
 public:
  int bounded(int lo, int hi) override { return int(QRandomGenerator::global()->bounded(lo, hi)); }
};

}  // namespace

Clock& systemClock() {
  static SystemClock clock;
  return clock;
}

Random& systemRandom() {
  static SystemRandom random;
  return random;
}

}  // namespace speech
