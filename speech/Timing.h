// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Time and chance for the speech layer. The character's animations, the
// balloon's lingering and the silent voice's pace read the time and make their
// timers through a Clock, and draw their random pauses from a Random, so that
// tests can run them on a clock that moves only when told.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace speech {

// A timer made by a Clock. Its callback runs from the clock's event loop,
// never inside start() or stop(). Destroying the timer stops it.
class ClockTimer {
 public:
  enum class Kind { Repeating, SingleShot };

  virtual ~ClockTimer() = default;
  // Fires `ms` (>= 0) from now and, when repeating, every `ms` after that.
  // Starting a running timer starts it afresh. A single-shot timer is no
  // longer active when its callback runs.
  virtual void start(int ms, Kind kind = Kind::Repeating) = 0;
  virtual void stop() = 0;
  virtual bool isActive() const = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since some fixed moment; never goes back.
  virtual std::int64_t now() const = 0;
  // A stopped timer that calls `onTimeout` when it fires. The clock must
  // outlive it.
  virtual std::unique_ptr<ClockTimer> makeTimer(std::function<void()> onTimeout) = 0;
};

// The real time, with Qt's timers on the GUI thread's event loop.
Clock& systemClock();

class Random {
 public:
  virtual ~Random() = default;
  // A whole number from `lo` up to but not including `hi`, each equally likely.
  virtual int bounded(int lo, int hi) = 0;
};

// Qt's global generator, seeded by the system.
Random& systemRandom();

// What the speech layer's objects take: neither is owned, and both must
// outlive them.
struct Timing {
  Clock* clock = &systemClock();
  Random* random = &systemRandom();
};

}  // namespace speech
