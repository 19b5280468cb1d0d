// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The texts the windows print: the opening text and the installation instructions.
#pragma once

#include <QList>

#include "screens/Printer.h"

namespace screens {

// The caption of the main window.
extern const char* const kMainCaption;

// The opening text of the main window: 34 prints of one item each, 33 lines.
QList<QList<PrintItem>> openingText();

// The start-up check's own line, "  Verifying" at the third zone of line 3.
QList<QList<PrintItem>> verifyingText();

// The installation instructions the start-up check prints when the speaking
// character's file is missing: 17 prints.
QList<QList<PrintItem>> installInstructions();

}  // namespace screens
