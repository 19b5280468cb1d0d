// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Virtual time: a clock that moves only when told and then runs its timers'
// events itself, as an event loop would, without waiting.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "timing/Clock.h"

namespace timing {

// Runs the events of its timers one at a time, each callback to its end
// before the next is considered, never inside a callback (moving the clock
// from inside one throws std::logic_error). Events run in the order they fall
// due; events due at the same moment run in the order their due times were
// set (by start() or, for a repeating timer, by its event before). A repeating
// timer's next period counts from its event; one started with 0 ms repeats
// every millisecond.
class VirtualClock : public Clock {
 public:
  VirtualClock();
  ~VirtualClock() override;
  VirtualClock(const VirtualClock&) = delete;
  VirtualClock& operator=(const VirtualClock&) = delete;

  std::int64_t now() const override { return now_; }
  std::unique_ptr<Timer> makeTimer(std::function<void()> onTimeout) override;

  // Runs every event due within the next `ms`, then moves now to the end.
  void advance(std::int64_t ms);
  // Runs the next event, whenever it is due (now moves to it); false when no
  // timer is active.
  bool runNext();
  // Runs events until `done()` holds, checked before each; false if it does
  // not hold by `limitMs` from now (now is then at the limit).
  bool advanceUntil(const std::function<bool()>& done, std::int64_t limitMs);

  // Timer events run so far: how often the program would have been woken.
  std::int64_t eventsRun() const { return eventsRun_; }

 private:
  class VirtualTimer;

  VirtualTimer* nextDue(std::int64_t limit) const;  // the next timer due by limit, or none
  void fire(VirtualTimer& timer);
  void checkOutsideEvent(const char* what) const;

  std::int64_t now_ = 0;
  std::uint64_t nextOrder_ = 0;
  bool inEvent_ = false;
  std::int64_t eventsRun_ = 0;
  std::vector<VirtualTimer*> timers_;
};

}  // namespace timing
