// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The character's idle schedule: the breath steps where its picture moves,
// and the next change it names is never later than the picture's next change.
#include <QtTest>
#include <vector>

#include "speech/IdleSchedule.h"
#include "speech/tests/SeededRandom.h"

using speech::IdleSchedule;

namespace {
bool sameLook(const IdleSchedule::Look& a, const IdleSchedule::Look& b) {
  return a.eyes == b.eyes && a.arm == b.arm && a.bob == b.bob;
}
}  // namespace

class IdleScheduleTest : public QObject {
  Q_OBJECT

 private slots:
  void theBreathMovesExactlyAtItsSteps();
  void wokenOnlyAtItsChangesItShowsWhatEveryMillisecondShows();
};

void IdleScheduleTest::theBreathMovesExactlyAtItsSteps() {
  SeededRandom random;
  IdleSchedule idle(random);
  int before = idle.advance(0).bob;
  for (qint64 t = 1; t <= 2 * IdleSchedule::kBreathMs; ++t) {
    const int bob = idle.advance(t).bob;
    QVERIFY(bob >= 0 && bob <= 2);
    const bool step = IdleSchedule::nextBreathStep(t - 1) == t;
    if ((bob != before) != step)
      QFAIL(qPrintable(QStringLiteral("breath at %1 ms: %2 to %3").arg(t).arg(before).arg(bob)));
    before = bob;
  }
}

void IdleScheduleTest::wokenOnlyAtItsChangesItShowsWhatEveryMillisecondShows() {
  // Two schedules with the same draws: one looked at every millisecond, the
  // other only when it says its picture next changes, as the figure's timer
  // wakes it. Between its wake-ups the first must show what the second showed
  // last; talking (waves) from 20 s to 45 s.
  SeededRandom randomA(7), randomB(7);
  IdleSchedule everyMs(randomA), woken(randomB);
  constexpr qint64 kTalkFrom = 20000, kTalkTo = 45000, kEnd = 60000;
  IdleSchedule::Look shown = woken.advance(0);
  qint64 wake = woken.nextChange(0);
  bool blinked = false, waved = false;
  for (qint64 t = 0; t <= kEnd; ++t) {
    if (t == kTalkFrom || t == kTalkTo) {
      everyMs.setTalking(t == kTalkFrom, t);
      woken.setTalking(t == kTalkFrom, t);
    }
    const IdleSchedule::Look look = everyMs.advance(t);
    if (t == wake || t == kTalkFrom || t == kTalkTo) {
      shown = woken.advance(t);
      wake = woken.nextChange(t);
      QVERIFY(wake > t);
    }
    if (!sameLook(look, shown)) QFAIL(qPrintable(QStringLiteral("missed a change at %1 ms").arg(t)));
    blinked = blinked || look.eyes == speech::Eyes::Closed;
    waved = waved || look.arm == speech::Arm::Wave;
    QVERIFY(look.arm == speech::Arm::Rest || (t >= kTalkFrom && t < kTalkTo + IdleSchedule::kWaveMs));
  }
  QVERIFY(blinked);
  QVERIFY(waved);
}

QTEST_APPLESS_MAIN(IdleScheduleTest)

#include "idle_schedule_qtest.moc"
