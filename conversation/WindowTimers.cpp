// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The recording window's timers on the virtual clock.
#include "conversation/WindowTimers.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "conversation/Conversation.h"

namespace conversation {

// Delegates with a VirtualClock made here and no given clock, so this object owns its clock and
// its timers share it with no other WindowTimers.
WindowTimers::WindowTimers(RecordingWindow& window, Handler handler)
    : WindowTimers(std::make_unique<timing::VirtualClock>(), nullptr, window, std::move(handler)) {}

// Routes every timer event straight to conv.onTimer, after the note that fire adds to the record.
WindowTimers::WindowTimers(RecordingWindow& window, Conversation& conv)
    : WindowTimers(window, [&conv](Timer t) { conv.onTimer(t); }) {}

WindowTimers::WindowTimers(timing::VirtualClock& clock, RecordingWindow& window, Handler handler)
    : WindowTimers(nullptr, &clock, window, std::move(handler)) {}

// ownClock_ is declared before clock_, so it is already set when clock_ binds to it; with a given
// clock ownClock_ stays empty and clock_ binds to that clock instead.
WindowTimers::WindowTimers(std::unique_ptr<timing::VirtualClock> own, timing::VirtualClock* given,
                           RecordingWindow& window, Handler handler)
    : ownClock_(std::move(own)), clock_(given ? *given : *ownClock_), window_(window), handler_(std::move(handler)) {
  for (Timer t : kAllTimers) {
    auto& timer = timers_[static_cast<size_t>(t)];
    // Each timer's callback captures its own Timer value, so the shared fire knows which event it
    // delivers.
    timer = std::make_unique<timing::IntervalTimer>(clock_, [this, t] { fire(t); });
    // A timer the window already runs is due a period from now.
    timer->setInterval(window_.interval(t));
  }
  // From now on every interval the window is told is copied onto the matching IntervalTimer, so
  // arming a step with 1 or the talk clock with 100 schedules it on the virtual clock.
  window_.setIntervalListener([this](Timer t, int, int newMs) { timers_[static_cast<size_t>(t)]->setInterval(newMs); });
}

WindowTimers::~WindowTimers() {
  // The listener captures this, so it is removed first; otherwise a later interval change on the
  // window would reach destroyed timers.
  window_.setIntervalListener(nullptr);
  for (auto& timer : timers_) timer.reset();  // before a clock of its own
}

void WindowTimers::fire(Timer t) {
  // The event is logged with its virtual time before the handler runs, so fired() lists events
  // even when the handler throws.
  fired_.push_back({clock_.now(), t});
  // The note goes into the window's record ahead of the handler's own calls, so a reader of the
  // record can split it into runs at each "> " line.
  window_.note("> " + std::string(nameOf(t)));
  handler_(t);
}

bool WindowTimers::anyStepArmed() const {
  for (Timer t : kAllTimers) {
    // The talk clock is skipped: it may keep ticking at 100 ms while no one-shot step waits.
    if (t != Timer::Animation && timers_[static_cast<size_t>(t)]->interval() > 0) return true;
  }
  return false;
}

bool WindowTimers::idle() const {
  for (const auto& timer : timers_) {
    if (timer->interval() > 0) return false;
  }
  return true;
}

void WindowTimers::runPendingSteps() {
  while (anyStepArmed()) runNext();
}

void WindowTimers::runUntilIdle(int maxEvents) {
  for (int n = 0; !idle(); ++n) {
    // A game that keeps re-arming a timer would loop for ever; the cap turns that into an
    // exception. A greeting's 70 ticks stay far below the default of 100000.
    if (n >= maxEvents) throw std::runtime_error("the timers never came to rest");
    runNext();
  }
}

}  // namespace conversation
