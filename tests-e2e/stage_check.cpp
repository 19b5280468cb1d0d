// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// stage_check: shows the start-up check window as it stands while the main
// window is being made ("Verifying"), and holds it there for a screenshot.
//   stage_check [SECONDS]
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <cstdlib>

#include "screens/Look.h"
#include "screens/StartupCheck.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  screens::applyLook(app);
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
  // The running program itself stands for the character file: it is there.
  auto* check = new screens::StartupCheck(QCoreApplication::applicationFilePath(), [seconds](screens::StartupCheck*) {
    QEventLoop hold;
    QTimer::singleShot(seconds * 1000, &hold, &QEventLoop::quit);
    hold.exec();
    std::exit(0);
    return static_cast<QWidget*>(nullptr);
  });
  check->showAndActivate();
  return app.exec();
}
