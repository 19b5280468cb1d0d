// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Virtual time for the speech layer's tests: a clock that moves only when told
// and then runs its timers' events itself, one at a time, in the order they
// fall due, each to its end before the next; and a random source with a seed.
#pragma once

#include <QRandomGenerator>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "speech/Timing.h"

class ManualClock : public speech::Clock {
 public:
  ManualClock() = default;
  ManualClock(const ManualClock&) = delete;
  ManualClock& operator=(const ManualClock&) = delete;

  std::int64_t now() const override { return now_; }

  std::unique_ptr<speech::ClockTimer> makeTimer(std::function<void()> onTimeout) override {
    return std::make_unique<ManualTimer>(*this, std::move(onTimeout));
  }

  // Runs every event due within the next `ms`, then moves now to the end.
  void advance(std::int64_t ms) {
    const std::int64_t end = now_ + ms;
    while (fireNext(end)) {
    }
    now_ = end;
  }

  // Runs events until `done()` holds, checked before each; false if it does
  // not hold by `limitMs` from now (now is then at the limit).
  bool advanceUntil(const std::function<bool()>& done, std::int64_t limitMs) {
    const std::int64_t end = now_ + limitMs;
    while (!done()) {
      if (!fireNext(end)) {
        now_ = end;
        return done();
      }
    }
    return true;
  }

  // Timer events run so far: how often the program would have been woken.
  std::int64_t eventsRun() const { return eventsRun_; }

 private:
  class ManualTimer : public speech::ClockTimer {
   public:
    ManualTimer(ManualClock& clock, std::function<void()> onTimeout) : clock_(clock), onTimeout_(std::move(onTimeout)) {
      clock_.timers_.push_back(this);
    }
    ~ManualTimer() override { std::erase(clock_.timers_, this); }

    void start(int ms, Kind kind) override {
      interval_ = std::max(0, ms);
      repeating_ = kind == Kind::Repeating;
      due_ = clock_.now_ + interval_;
      order_ = clock_.nextOrder_++;
      active_ = true;
    }
    void stop() override { active_ = false; }
    bool isActive() const override { return active_; }

    ManualClock& clock_;
    std::function<void()> onTimeout_;
    int interval_ = 0;
    bool repeating_ = false;
    bool active_ = false;
    std::int64_t due_ = 0;
    std::uint64_t order_ = 0;
  };

  // Fires the next timer due by `end`; false if there is none.
  bool fireNext(std::int64_t end) {
    if (inEvent_) throw std::logic_error("the clock moved inside a timer's event");
    ManualTimer* next = nullptr;
    for (ManualTimer* t : timers_) {
      if (!t->active_ || t->due_ > end) continue;
      if (!next || t->due_ < next->due_ || (t->due_ == next->due_ && t->order_ < next->order_)) next = t;
    }
    if (!next) return false;
    now_ = std::max(now_, next->due_);
    // The next period counts from this event; the callback may restart or
    // stop the timer, or destroy it.
    if (next->repeating_) {
      next->due_ = now_ + std::max(1, next->interval_);
      next->order_ = nextOrder_++;
    } else {
      next->active_ = false;
    }
    const std::function<void()> callback = next->onTimeout_;
    ++eventsRun_;
    inEvent_ = true;
    try {
      callback();
    } catch (...) {
      inEvent_ = false;
      throw;
    }
    inEvent_ = false;
    return true;
  }

  std::int64_t now_ = 0;
  std::uint64_t nextOrder_ = 0;
  bool inEvent_ = false;
  std::int64_t eventsRun_ = 0;
  std::vector<ManualTimer*> timers_;
};

// Qt's generator with a fixed seed: the same draws on every run.
class SeededRandom : public speech::Random {
 public:
  explicit SeededRandom(quint32 seed = 1) : generator_(seed) {}
  int bounded(int lo, int hi) override { return int(generator_.bounded(lo, hi)); }

 private:
  QRandomGenerator generator_;
};
