// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Waiting for a condition in a QtTest: the event loop runs until the condition
// holds, and it is checked after every batch of events, so the wait ends with
// the event that makes it true (QTRY_* polls in steps of 50 ms). A timer wakes
// the loop every few milliseconds for conditions that other threads make true.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace platform::testing {

template <typename Condition>
[[nodiscard]] bool waitUntil(Condition condition, int timeoutMs = 60000) {
  if (condition()) return true;
  const QDeadlineTimer deadline(timeoutMs);
  QTimer wake;
  wake.start(2);
  while (!deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (condition()) return true;
  }
  return condition();
}

}  // namespace platform::testing

// QVERIFY / QCOMPARE once the condition holds or the minute is up.
#define ZARVO_TRY_VERIFY(expr) QVERIFY(::platform::testing::waitUntil([&] { return bool(expr); }))
#define ZARVO_TRY_COMPARE(actual, expected)                                             \
  do {                                                                                  \
    (void)::platform::testing::waitUntil([&] { return bool((actual) == (expected)); }); \
    QCOMPARE(actual, expected);                                                         \
  } while (false)
