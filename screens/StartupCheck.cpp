// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The start-up check window.
#include "screens/StartupCheck.h"

#include <QFile>
#include <exception>

#include "platform/DrivePath.h"
#include "screens/Look.h"
#include "screens/MainWindow.h"
#include "screens/StartupTrace.h"
#include "screens/Texts.h"

namespace screens {

// Used only when the constructor gets an empty path, after platform::mapDrivePath has mapped it.
const char* const StartupCheck::kCharacterFile = "c:/windows/msagent/chars/Genie.acs";

// The default factory passes this check to the MainWindow, which has to close it.
StartupCheck::StartupCheck(QString characterPath, MainFactory makeMain)
    : FormWindow(QStringLiteral("Verifying"), QColor(0xC0, 0xC0, 0xC0), checkFont(), 0, systemColour(18)),
      characterPath_(characterPath.isEmpty() ? platform::mapDrivePath(QString::fromLatin1(kCharacterFile))
                                             : std::move(characterPath)),
      makeMain_(std::move(makeMain)) {
  startupMark("start-up check: frame");
  setObjectName(QStringLiteral("Verify"));
  setAttribute(Qt::WA_DeleteOnClose);
  if (!makeMain_) {
    makeMain_ = [](StartupCheck* check) {
      auto* w = new MainWindow;
      w->setStartupCheck(check);
      return w;
    };
  }
}

// Steps run in order: Verifying is printed, the character file is opened, and the main window is
// made and shown. Any failure, or a thrown std::exception, ends in the instructions, so HandedOver
// is set only once all steps succeed.
void StartupCheck::Form_Activate() {
  try {
    for (const auto& items : verifyingText()) printLayer()->print(items);
    // Drawn at once, as printing on a window is: the line stands there while
    // the main window is made.
    if (isVisible()) repaint();
    startupMark("start-up check: Verifying drawn");

    // Only whether the file opens is tested; nothing is read from it.
    QFile character(characterPath_);
    if (!character.open(QIODevice::ReadOnly | QIODevice::Text)) {
      printInstructions();
      return;
    }
    character.close();
    startupMark("start-up check: character file found");

    main_ = makeMain_(this);
    startupMark("main window made");
    if (!main_) {
      printInstructions();
      return;
    }
    main_->setAttribute(Qt::WA_DeleteOnClose);
    if (auto* form = dynamic_cast<FormWindow*>(main_))
      form->showAndActivate();
    else
      main_->show();
    startupMark("main window shown");
    outcome_ = Outcome::HandedOver;
  } catch (const std::exception&) {
    printInstructions();
  }
}

// A main window that was already made is removed with deleteLater. The Verifying lines are cleared
// before the instructions are printed.
void StartupCheck::printInstructions() {
  if (main_) {
    main_->deleteLater();
    main_ = nullptr;
  }
  outcome_ = Outcome::Instructions;
  printLayer()->clear();
  for (const auto& items : installInstructions()) printLayer()->print(items);
}

}  // namespace screens
