// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The virtual clock's event order, its timers, and the window timers' interval semantics on it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "timing/IntervalTimer.h"
#include "timing/VirtualClock.h"

namespace timing {
namespace {

// Timers by name whose events are logged as "name@time".
struct Clocked : ::testing::Test {
  VirtualClock clock;
  std::vector<std::string> log;

  std::unique_ptr<Timer> timer(const std::string& name, std::function<void()> also = {}) {
    return clock.makeTimer([this, name, also] {
      log.push_back(name + "@" + std::to_string(clock.now()));
      if (also) also();
    });
  }
};

TEST_F(Clocked, EventsRunByDueTimeThenByWhenTheirDueTimeWasSet) {
  auto a = timer("a"), b = timer("b"), c = timer("c"), d = timer("d");
  a->start(30, Timer::Kind::SingleShot);
  b->start(20, Timer::Kind::SingleShot);
  c->start(20, Timer::Kind::SingleShot);  // due with b, set later
  d->start(10, Timer::Kind::Repeating);
  EXPECT_TRUE(log.empty()) << "nothing runs inside start()";
  clock.advance(30);
  // d's events at 10 and 20 set its next due time after b's and c's were set;
  // at 30, a's was set before d's (at 20).
  EXPECT_EQ(log, (std::vector<std::string>{"d@10", "b@20", "c@20", "d@20", "a@30", "d@30"}));
  EXPECT_EQ(clock.now(), 30);
  EXPECT_EQ(clock.eventsRun(), 6);
}

TEST_F(Clocked, ARepeatingPeriodCountsFromItsEventAndRestartingBeginsAnew) {
  auto r = timer("r");
  r->start(100);
  clock.advance(250);
  EXPECT_EQ(log, (std::vector<std::string>{"r@100", "r@200"}));
  r->start(100);  // afresh from 250
  clock.advance(100);
  EXPECT_EQ(log.back(), "r@350");
  auto zero = timer("zero");
  r->stop();
  zero->start(0);  // repeating with 0 ms: every millisecond, not forever at one moment
  clock.advance(2);
  EXPECT_EQ(log, (std::vector<std::string>{"r@100", "r@200", "r@350", "zero@350", "zero@351", "zero@352"}));
}

TEST_F(Clocked, CallbacksMayStopRestartOrDestroyTheirOwnTimer) {
  std::unique_ptr<Timer> once, again, gone;
  once = timer("once", [&] { EXPECT_FALSE(once->isActive()) << "a single shot is over when it runs"; });
  again = timer("again", [&] {
    if (clock.now() < 30) again->start(10, Timer::Kind::SingleShot);
  });
  gone = timer("gone", [&] { gone.reset(); });
  once->start(5, Timer::Kind::SingleShot);
  again->start(10, Timer::Kind::SingleShot);
  gone->start(15);
  clock.advance(100);
  EXPECT_EQ(log, (std::vector<std::string>{"once@5", "again@10", "gone@15", "again@20", "again@30"}));
  EXPECT_FALSE(gone);
  EXPECT_FALSE(clock.runNext()) << "no timer is active";
}

TEST_F(Clocked, TheClockNeverMovesInsideAnEvent) {
  auto t = timer("t", [this] { clock.advance(1); });
  t->start(1);
  EXPECT_THROW(clock.runNext(), std::logic_error);
  auto u = timer("u", [this] { clock.runNext(); });
  t->stop();
  u->start(1);
  EXPECT_THROW(clock.advance(5), std::logic_error);
  u->stop();
  clock.advance(5);  // an event that threw leaves the clock usable
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(Clocked, AdvanceUntilStopsWhenTheConditionHoldsOrAtTheLimit) {
  int ticks = 0;
  auto t = timer("t", [&] { ++ticks; });
  t->start(40);
  EXPECT_TRUE(clock.advanceUntil([&] { return ticks == 3; }, 1000));
  EXPECT_EQ(clock.now(), 120) << "stops at the event that makes it hold";
  EXPECT_FALSE(clock.advanceUntil([&] { return ticks == 10; }, 100));
  EXPECT_EQ(clock.now(), 220);
  EXPECT_EQ(ticks, 5);
}

TEST(VirtualClockLifetime, TimersThatOutliveTheClockNeverFire) {
  std::unique_ptr<Timer> t;
  {
    VirtualClock clock;
    t = clock.makeTimer([] { FAIL() << "fired without a clock"; });
    t->start(1);
  }
  EXPECT_FALSE(t->isActive());
  t->start(1);
  EXPECT_FALSE(t->isActive());
}

// The interval semantics of the game's window timers: each row sets the
// intervals at the given times and expects the ticks up to 1000 ms.
TEST(IntervalTimerOnTheVirtualClock, IntervalsTable) {
  struct Row {
    const char* what;
    std::vector<std::pair<int, int>> settings;  // (at ms, interval)
    std::vector<int> ticks;
  };
  // clang-format off
  const std::vector<Row> rows = {
      {"0 is stopped",                      {{0, 0}},                        {}},
      {"below 0 is stopped",                {{0, 300}, {100, -3}},           {}},
      {"n ticks every n ms",                {{0, 300}},                      {300, 600, 900}},
      {"the same interval keeps its period", {{0, 300}, {200, 300}, {500, 300}}, {300, 600, 900}},
      {"another interval starts anew",      {{0, 300}, {200, 400}},          {600, 1000}},
      {"a stop and a start begin anew",     {{0, 300}, {200, 0}, {200, 300}}, {500, 800}},
      {"stopped after some ticks",          {{0, 100}, {250, 0}},            {100, 200}},
  };
  // clang-format on
  for (const Row& row : rows) {
    VirtualClock clock;
    std::vector<int> ticks;
    IntervalTimer timer(clock, [&] { ticks.push_back(int(clock.now())); });
    EXPECT_EQ(timer.interval(), 0) << row.what;
    for (auto [at, ms] : row.settings) {
      clock.advance(at - clock.now());
      timer.setInterval(ms);
    }
    clock.advance(1000 - clock.now());
    EXPECT_EQ(ticks, row.ticks) << row.what;
    EXPECT_EQ(timer.interval(), std::max(0, row.settings.back().second)) << row.what;
  }
}

TEST(IntervalTimerOnTheVirtualClock, AStepArmedWithOneRunsOncePerArmingAfterTheArmingCode) {
  VirtualClock clock;
  int runs = 0;
  std::unique_ptr<IntervalTimer> step;
  step = std::make_unique<IntervalTimer>(clock, [&] {
    step->setInterval(0);
    ++runs;
  });
  step->setInterval(1);
  step->setInterval(1);
  EXPECT_EQ(runs, 0);
  clock.advance(50);
  EXPECT_EQ(runs, 1);
  step->setInterval(1);
  clock.advance(50);
  EXPECT_EQ(runs, 2);
}

}  // namespace
}  // namespace timing
