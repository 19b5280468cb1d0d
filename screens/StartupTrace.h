// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// ZARVO_TRACE_STARTUP=1 prints to stderr how many milliseconds after the start
// of main() each step of the start-up ends and each window is shown, exposed
// and activated, up to the first seconds of the game.
#pragma once

class QApplication;

namespace screens {

// The first mark starts the clock; main() makes it first.
void startupMark(const char* what);
// Marks each window's show, expose and activation from then on.
void watchStartup(QApplication& app);

}  // namespace screens
