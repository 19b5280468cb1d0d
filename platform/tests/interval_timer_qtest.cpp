// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Tests of the game's timer: interval 0 is stopped, n > 0 ticks every n ms.
#include <QElapsedTimer>
#include <QtTest>

#include "platform/IntervalTimer.h"
#include "platform/tests/WaitUntil.h"

using platform::IntervalTimer;

class IntervalTimerTest : public QObject {
  Q_OBJECT

 private slots:
  void zeroIsStopped();
  void aOneMillisecondStepRunsOncePerArming();
  void aHundredMillisecondsTicksSteadily();
  void settingTheSameIntervalKeepsThePeriod();
};

void IntervalTimerTest::zeroIsStopped() {
  int ticks = 0;
  IntervalTimer timer([&] { ++ticks; });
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
  IntervalTimer step([&] {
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
  IntervalTimer timer([&] {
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
  IntervalTimer timer([&] { ++ticks; });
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

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QCoreApplication app(argc, argv);
  IntervalTimerTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "interval_timer_qtest.moc"
