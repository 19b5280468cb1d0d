// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The virtual clock's event loop.
#include "conversation/VirtualClock.h"

#include <limits>
#include <stdexcept>

#include "conversation/Conversation.h"

namespace conversation {

// Timers that already run when the clock is built fall due one interval after now_ (0), and ties
// between them follow the order of Timer.
VirtualClock::VirtualClock(RecordingWindow& window, Handler handler) : window_(window), handler_(std::move(handler)) {
  for (Timer t : kAllTimers) {
    Slot& s = slots_[static_cast<size_t>(t)];
    s.interval = window_.interval(t);
    if (s.interval > 0) {
      s.due = now_ + s.interval;
      s.order = nextOrder_++;
    }
  }
  // The listener holds this, so the destructor removes it.
  window_.setIntervalListener([this](Timer t, int oldMs, int newMs) { onInterval(t, oldMs, newMs); });
}

VirtualClock::VirtualClock(RecordingWindow& window, Conversation& conv)
    : VirtualClock(window, [&conv](Timer t) { conv.onTimer(t); }) {}

VirtualClock::~VirtualClock() { window_.setIntervalListener(nullptr); }

void VirtualClock::onInterval(Timer t, int oldMs, int newMs) {
  Slot& s = slots_[static_cast<size_t>(t)];
  // Setting Animation to 100 while it already has 100 keeps its due time. Arming Main with 1 at
  // now 500 makes it due at 501. An interval of 0 only stops the timer, because nextDue skips it.
  if (newMs == oldMs && newMs == s.interval) return;  // keeps its period
  s.interval = newMs;
  if (newMs > 0) {
    s.due = now_ + newMs;
    s.order = nextOrder_++;
  }
}

// Picks the earliest due time at or before limit, and on a tie the smaller order, which means the
// due time set earlier.
int VirtualClock::nextDue(std::int64_t limit) const {
  int best = -1;
  for (int i = 0; i < kTimerCount; ++i) {
    const Slot& s = slots_[static_cast<size_t>(i)];
    if (s.interval <= 0 || s.due > limit) continue;
    if (best < 0) {
      best = i;
      continue;
    }
    const Slot& b = slots_[static_cast<size_t>(best)];
    if (s.due < b.due || (s.due == b.due && s.order < b.order)) best = i;
  }
  return best;
}

void VirtualClock::fire(int index) {
  if (inHandler_) throw std::logic_error("timer event inside a handler");
  Slot& s = slots_[static_cast<size_t>(index)];
  const Timer t = static_cast<Timer>(index);
  // The clock only moves forward. An event runs at its due time, or at now_ if that is later.
  if (s.due > now_) now_ = s.due;
  // The next period is counted from this event; a handler that changes the
  // interval reschedules it.
  s.due = now_ + s.interval;
  // A fresh order puts this timer after any others that were already due at the same new time.
  s.order = nextOrder_++;
  fired_.push_back({now_, t});
  window_.note("> " + std::string(nameOf(t)));
  inHandler_ = true;
  // inHandler_ is reset before rethrowing, so the clock can still be used after a handler throws.
  try {
    handler_(t);
  } catch (...) {
    inHandler_ = false;
    throw;
  }
  inHandler_ = false;
}

void VirtualClock::advance(std::int64_t ms) {
  if (inHandler_) throw std::logic_error("advance inside a handler");
  const std::int64_t end = now_ + ms;
  // nextDue is asked again after each event, because a handler may arm timers due before end. For
  // example, advance(100) from 0 with Main armed at 1 runs Main at 1, and then any step it arms at
  // 2.
  for (int i = nextDue(end); i >= 0; i = nextDue(end)) fire(i);
  now_ = end;
}

bool VirtualClock::runNext() {
  if (inHandler_) throw std::logic_error("runNext inside a handler");
  const int i = nextDue(std::numeric_limits<std::int64_t>::max());
  if (i < 0) return false;
  fire(i);
  return true;
}

bool VirtualClock::anyStepArmed() const {
  for (int i = 0; i < kTimerCount; ++i) {
    if (static_cast<Timer>(i) != Timer::Animation && slots_[static_cast<size_t>(i)].interval > 0) return true;
  }
  return false;
}

bool VirtualClock::idle() const {
  for (const Slot& s : slots_) {
    if (s.interval > 0) return false;
  }
  return true;
}

// runNext may deliver Animation ticks between the steps. This loop stops only once no step is
// armed.
void VirtualClock::runPendingSteps() {
  while (anyStepArmed()) runNext();
}

void VirtualClock::runUntilIdle(int maxEvents) {
  // The count bounds timers that keep re-arming one another.
  for (int n = 0; !idle(); ++n) {
    if (n >= maxEvents) throw std::runtime_error("the timers never came to rest");
    runNext();
  }
}

}  // namespace conversation
