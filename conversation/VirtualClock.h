// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Virtual time for the conversation: delivers timer events as an event loop would, without waiting.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "conversation/RecordingWindow.h"
#include "conversation/Window.h"

namespace conversation {

class Conversation;

// Follows the timers of a RecordingWindow through its interval listener and
// runs their events one at a time, each handler to its end before the next is
// considered, never inside a handler. A timer with interval n > 0 is due n ms
// after the interval was given and then every n ms while it keeps it; setting
// the interval it already has keeps its period; 0 stops it. Events due at the
// same moment run in the order their due times were set. So a step armed with
// interval 1 runs 1 ms later, once if its first statement disarms it, and the
// talk clock ticks every 100 ms while its interval is 100.
// Before each event the clock notes "> <timer>" in the window's record.
class VirtualClock {
 public:
  using Handler = std::function<void(Timer)>;

  VirtualClock(RecordingWindow& window, Handler handler);
  VirtualClock(RecordingWindow& window, Conversation& conv);
  ~VirtualClock();
  VirtualClock(const VirtualClock&) = delete;
  VirtualClock& operator=(const VirtualClock&) = delete;

  std::int64_t now() const { return now_; }

  // Runs every event due within the next `ms` virtual ms, then moves now to the end.
  void advance(std::int64_t ms);
  // Runs the next due event, whenever it is due; false when no timer runs.
  bool runNext();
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
  void onInterval(Timer t, int oldMs, int newMs);
  int nextDue(std::int64_t limit) const;  // index of the next timer due by limit, or -1
  void fire(int index);

  struct Slot {
    int interval = 0;
    std::int64_t due = 0;
    std::uint64_t order = 0;
  };
  RecordingWindow& window_;
  Handler handler_;
  std::array<Slot, kTimerCount> slots_{};
  std::int64_t now_ = 0;
  std::uint64_t nextOrder_ = 0;
  bool inHandler_ = false;
  std::vector<Fired> fired_;
};

}  // namespace conversation
