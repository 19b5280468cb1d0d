// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// minimal_window: the baseline of the benchmarks, a Qt program that shows one
// empty window of the game's size and place and waits.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget w;
  w.setWindowTitle(QStringLiteral("minimal"));
  w.setGeometry(71, 90, 632, 453);
  w.show();
  return app.exec();
}
