// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window the program opens first: it checks that the speaking character's
// file is installed, then hands over to the main window, or prints how to
// install the character.
#pragma once

#include <QString>
#include <functional>

#include "screens/FormWindow.h"

namespace screens {

class StartupCheck : public FormWindow {
 public:
  // The fixed path of the character file, as the game names it.
  static const char* const kCharacterFile;

  // Makes the main window; it must close `check` on its first activation.
  using MainFactory = std::function<QWidget*(StartupCheck* check)>;

  // `characterPath`: the file to look for (the mapped kCharacterFile when
  // empty). `makeMain`: the main window (a MainWindow when empty).
  explicit StartupCheck(QString characterPath = QString(), MainFactory makeMain = {});

  enum class Outcome { Pending, HandedOver, Instructions };
  Outcome outcome() const { return outcome_; }
  QWidget* mainWindow() const { return main_; }
  const QString& characterPath() const { return characterPath_; }

 protected:
  void Form_Activate() override;

 private:
  void printInstructions();

  QString characterPath_;
  MainFactory makeMain_;
  Outcome outcome_ = Outcome::Pending;
  QWidget* main_ = nullptr;
};

}  // namespace screens
