// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The virtual clock's event loop.
#include "timing/VirtualClock.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

namespace timing {

// Each timer adds itself to its clock's list when made and removes itself when destroyed, so the
// clock only ever scans live timers.
class VirtualClock::VirtualTimer : public Timer {
 public:
  VirtualTimer(VirtualClock& clock, std::function<void()> onTimeout)
      : clock_(&clock), onTimeout_(std::move(onTimeout)) {
    clock_->timers_.push_back(this);
  }
  ~VirtualTimer() override {
    if (clock_) std::erase(clock_->timers_, this);
  }

  // Negative ms is taken as 0. Each start takes a fresh order number, which breaks ties: two
  // timers started at now 10 with 5 ms are both due at 15, and the one started first fires first.
  void start(int ms, Kind kind) override {
    if (!clock_) return;  // the clock is gone: time stands still
    interval_ = std::max(0, ms);
    repeating_ = kind == Kind::Repeating;
    due_ = clock_->now_ + interval_;
    order_ = clock_->nextOrder_++;
    active_ = true;
  }
  // A stopped timer stays in the clock's list; nextDue skips it.
  void stop() override { active_ = false; }
  bool isActive() const override { return active_; }

  VirtualClock* clock_;  // none once the clock is destroyed
  std::function<void()> onTimeout_;
  int interval_ = 0;
  bool repeating_ = false;
  bool active_ = false;
  std::int64_t due_ = 0;
  std::uint64_t order_ = 0;
};

VirtualClock::VirtualClock() = default;

VirtualClock::~VirtualClock() {
  // Timers that outlive their clock never fire again.
  for (VirtualTimer* t : timers_) {
    t->clock_ = nullptr;
    t->active_ = false;
  }
}

std::unique_ptr<Timer> VirtualClock::makeTimer(std::function<void()> onTimeout) {
  return std::make_unique<VirtualTimer>(*this, std::move(onTimeout));
}

void VirtualClock::checkOutsideEvent(const char* what) const {
  if (inEvent_) throw std::logic_error(std::string(what) + " inside a timer's event");
}

// Linear scan; `limit` is inclusive, and among timers due by it the earliest wins, then the lowest
// order number.
VirtualClock::VirtualTimer* VirtualClock::nextDue(std::int64_t limit) const {
  VirtualTimer* next = nullptr;
  for (VirtualTimer* t : timers_) {
    if (!t->active_ || t->due_ > limit) continue;
    if (!next || t->due_ < next->due_ || (t->due_ == next->due_ && t->order_ < next->order_)) next = t;
  }
  return next;
}

void VirtualClock::fire(VirtualTimer& timer) {
  now_ = std::max(now_, timer.due_);
  // The next period counts from this event; the callback may restart or stop
  // the timer, or destroy it.
  if (timer.repeating_) {
    // An interval of 0 still advances by 1 ms, so a repeating 0 ms timer cannot keep firing at the
    // same moment and trap advance in a loop.
    timer.due_ = now_ + std::max(1, timer.interval_);
    timer.order_ = nextOrder_++;
  } else {
    timer.active_ = false;
  }
  // A copy, because the callback may destroy the timer and with it `onTimeout_`.
  const std::function<void()> callback = timer.onTimeout_;
  ++eventsRun_;
  inEvent_ = true;
  try {
    if (callback) callback();
  } catch (...) {
    // Cleared before rethrowing, so the clock can still be moved after a callback throws.
    inEvent_ = false;
    throw;
  }
  inEvent_ = false;
}

// Events restarted by callbacks inside the window run too: at now 0, a repeating 30 ms timer and
// advance(100) fire at 30, 60 and 90, then now is 100.
void VirtualClock::advance(std::int64_t ms) {
  checkOutsideEvent("the clock moved");
  const std::int64_t end = now_ + ms;
  for (VirtualTimer* t = nextDue(end); t; t = nextDue(end)) fire(*t);
  now_ = std::max(now_, end);
}

bool VirtualClock::runNext() {
  checkOutsideEvent("the clock moved");
  VirtualTimer* t = nextDue(std::numeric_limits<std::int64_t>::max());
  if (!t) return false;
  fire(*t);
  return true;
}

bool VirtualClock::advanceUntil(const std::function<bool()>& done, std::int64_t limitMs) {
  checkOutsideEvent("the clock moved");
  const std::int64_t end = now_ + limitMs;
  while (!done()) {
    VirtualTimer* t = nextDue(end);
    // With nothing left due by the limit, now jumps to it and `done` gets one last check.
    if (!t) {
      now_ = std::max(now_, end);
      return done();
    }
    fire(*t);
  }
  return true;
}

}  // namespace timing
