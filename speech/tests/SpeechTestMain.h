// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// main() for the speech layer's widget tests: offscreen unless a display is
// chosen, on a 1280 x 1024 screen like the one the game is tried on.
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QtTest>

// The offscreen platform warns each time a window is raised or shaped. Call
// from initTestCase(), after the test log has set up its own handler.
inline void quietPlatformNotes() {
  static QtMessageHandler previous = nullptr;
  previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.startsWith(QLatin1String("This plugin does not support"))) return;
    previous(type, context, text);
  });
}

#define SPEECH_TEST_MAIN(TestObject)                                                                      \
  int main(int argc, char** argv) {                                                                       \
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");                                               \
    if (platform.isEmpty() || platform == "offscreen") {                                                  \
      qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" ZARVO_SPEECH_TESTDATA "/screen-1280x1024.json"); \
    }                                                                                                     \
    QApplication app(argc, argv);                                                                         \
    TestObject test;                                                                                      \
    return QTest::qExec(&test, argc, argv);                                                               \
  }
