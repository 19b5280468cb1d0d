// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Time for the whole program: a clock that tells the time and makes timers.
// The game's window timers, the character's animations, the balloon and the
// silent voice all run on a Clock: the real one (platform::systemClock()) in
// the game, a VirtualClock in the tests and the terminal player.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace timing {

// A timer made by a Clock. Its callback runs from the clock's event loop,
// never inside start() or stop(). Destroying the timer stops it.
class Timer {
 public:
  enum class Kind { Repeating, SingleShot };

  virtual ~Timer() = default;
  // Fires `ms` (>= 0) from now and, when repeating, every `ms` after that,
  // each period counted from the event before. Starting a running timer
  // starts it afresh. A single-shot timer is no longer active when its
  // callback runs.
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
  virtual std::unique_ptr<Timer> makeTimer(std::function<void()> onTimeout) = 0;
};

}  // namespace timing
