// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The game's window timer on the real clock: interval 0 is stopped, n > 0 ticks every n ms.
#include <QElapsedTimer>
#include <QtTest>
#include <cstdint>
#include <memory>

#include "platform/SystemClock.h"
#include "platform/tests/WaitUntil.h"
#include "timing/IntervalTimer.h"

using timing::IntervalTimer;

class IntervalTimerTest : public QObject {
  Q_OBJECT

 private slots:
  void zeroIsStopped();
  void aOneMillisecondStepRunsOncePerArming();
  void aHundredMillisecondsTicksSteadily();
  void settingTheSameIntervalKeepsThePeriod();
  void aSingleShotRunsOnceAndIsOverWhenItRuns();
};

void IntervalTimerTest::zeroIsStopped() {
  int ticks = 0;
  IntervalTimer timer(platform::systemClock(), [&] { ++ticks; });
  QCOMPARE(timer.interval(), 0);
  QTest::qWait(50);
  QCOMPARE(ticks, 0);  // never started
  timer.setInterval(5);
  ZARVO_TRY_VERIFY(ticks > 0);
  timer.setInterval(0);
  const int stoppedAt = ticks;
  QTest::qWait(60);
  QCOMPARE(ticks, stoppedAt);
  timer.setInterval(-3);  // below zero is stopped too
  QCOMPARE(timer.interval(), 0);
}

void IntervalTimerTest::aOneMillisecondStepRunsOncePerArming() {
  // A deferred step: armed with 1 ms, it sets itself back to 0 first thing.
  int runs = 0;
  IntervalTimer* self = nullptr;
  IntervalTimer step(platform::systemClock(), [&] {
    self->setInterval(0);
    ++runs;
  });
  self = &step;
  step.setInterval(1);
  QCOMPARE(runs, 0);  // never inside the code that arms it
  ZARVO_TRY_COMPARE(runs, 1);
  QTest::qWait(30);
  QCOMPARE(runs, 1);
  step.setInterval(1);  // armed again: once more
  ZARVO_TRY_COMPARE(runs, 2);
  QTest::qWait(30);
  QCOMPARE(runs, 2);
}

void IntervalTimerTest::aHundredMillisecondsTicksSteadily() {
  // The fifth tick stops the timer itself, so a late poll on a busy machine
  // cannot see a sixth.
  int ticks = 0;
  qint64 fifthAt = -1;
  QElapsedTimer clock;
  IntervalTimer* self = nullptr;
  IntervalTimer timer(platform::systemClock(), [&] {
    if (++ticks == 5) {
      fifthAt = clock.elapsed();
      self->setInterval(0);
    }
  });
  self = &timer;
  clock.start();
  timer.setInterval(100);
  ZARVO_TRY_COMPARE(ticks, 5);
  // Five periods of 100 ms: never early; late is allowed on a busy machine.
  QVERIFY(fifthAt >= 490);
  QTest::qWait(150);
  QCOMPARE(ticks, 5);
}

void IntervalTimerTest::settingTheSameIntervalKeepsThePeriod() {
  int ticks = 0;
  IntervalTimer timer(platform::systemClock(), [&] { ++ticks; });
  timer.setInterval(200);
  // Re-setting 200 every 50 ms must not restart the count-down each time.
  QElapsedTimer clock;
  clock.start();
  while (ticks == 0 && clock.elapsed() < 60000) {
    QTest::qWait(50);
    timer.setInterval(200);
  }
  QCOMPARE(ticks > 0, true);
  timer.setInterval(0);
}

void IntervalTimerTest::aSingleShotRunsOnceAndIsOverWhenItRuns() {
  timing::Clock& clock = platform::systemClock();
  int runs = 0;
  bool activeInside = true;
  std::int64_t ranAt = -1;
  std::unique_ptr<timing::Timer> timer;
  timer = clock.makeTimer([&] {
    ++runs;
    activeInside = timer->isActive();
    ranAt = clock.now();
  });
  const std::int64_t startedAt = clock.now();
  timer->start(30, timing::Timer::Kind::SingleShot);
  QCOMPARE(runs, 0);  // never inside start()
  ZARVO_TRY_COMPARE(runs, 1);
  QVERIFY(!activeInside);
  QVERIFY(ranAt - startedAt >= 30);  // never early
  QTest::qWait(80);
  QCOMPARE(runs, 1);
}

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QCoreApplication app(argc, argv);
  IntervalTimerTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "interval_timer_qtest.moc"
