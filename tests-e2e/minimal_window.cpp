// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// minimal_window: the baseline of the benchmarks, a Qt program that shows one
// empty window of the game's size and place and waits.
//
//   minimal_window [--wake-every MS]
//
// With --wake-every, a timer wakes it every MS milliseconds to do nothing: what
// merely being woken costs, beside a program that is woken as often.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget w;
  w.setWindowTitle(QStringLiteral("minimal"));
  w.setGeometry(71, 90, 632, 453);
  w.show();
  QTimer wake;
  wake.setTimerType(Qt::PreciseTimer);
  if (argc == 3 && std::strcmp(argv[1], "--wake-every") == 0) wake.start(std::atoi(argv[2]));
  return app.exec();
}
