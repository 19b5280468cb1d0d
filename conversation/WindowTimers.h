// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A recording window's timers on the virtual clock, with the runs the tests
// and the terminal player drive a game by.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "conversation/RecordingWindow.h"
#include "conversation/Window.h"
#include "timing/IntervalTimer.h"
#include "timing/VirtualClock.h"

namespace conversation {

class Conversation;

// Gives each timer of a RecordingWindow a timing::IntervalTimer on a
// timing::VirtualClock, following the window's intervals through its interval
// listener, so the game's timers behave as the main window's do on the real
// clock (timing/IntervalTimer.h): a step armed with interval 1 runs 1 ms
// later, once if its first statement disarms it, and the talk clock ticks
// every 100 ms while its interval is 100. Each event runs the handler after a
// note "> <timer>" in the window's record. Events run one at a time, never
// inside a handler, as the virtual clock runs them.
class WindowTimers {
 public:
  using Handler = std::function<void(Timer)>;

  // On a virtual clock of its own.
  WindowTimers(RecordingWindow& window, Handler handler);
  WindowTimers(RecordingWindow& window, Conversation& conv);
  // On `clock`, which must outlive it.
  WindowTimers(timing::VirtualClock& clock, RecordingWindow& window, Handler handler);
  ~WindowTimers();
  WindowTimers(const WindowTimers&) = delete;
  WindowTimers& operator=(const WindowTimers&) = delete;

  timing::VirtualClock& virtualClock() { return clock_; }
  std::int64_t now() const { return clock_.now(); }
  // The clock's own runs: every event due within the next `ms`, then now
  // moved to the end; the next due event, false when no timer runs.
  void advance(std::int64_t ms) { clock_.advance(ms); }
  bool runNext() { return clock_.runNext(); }

  // Runs events until no one-shot step is armed (talk ticks may go on).
  void runPendingSteps();
  // Runs events until no timer runs at all: no step armed and the talk clock
  // stopped. Throws std::runtime_error after `maxEvents` events.
  void runUntilIdle(int maxEvents = 100000);

  bool anyStepArmed() const;
  bool idle() const;

  struct Fired {
    std::int64_t at;
    Timer timer;
  };
  // Every event delivered so far, in order.
  const std::vector<Fired>& fired() const { return fired_; }

 private:
  WindowTimers(std::unique_ptr<timing::VirtualClock> own, timing::VirtualClock* given, RecordingWindow& window,
               Handler handler);
  void fire(Timer t);

  std::unique_ptr<timing::VirtualClock> ownClock_;  // none on a clock given
  timing::VirtualClock& clock_;
  RecordingWindow& window_;
  Handler handler_;
  std::array<std::unique_ptr<timing::IntervalTimer>, kTimerCount> timers_{};
  std::vector<Fired> fired_;
};

}  // namespace conversation
