// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The real time: the program's clock on the wall clock and Qt's timers.
#pragma once

#include "timing/Clock.h"

namespace platform {

// Milliseconds since the program first asked, and precise Qt timers whose
// events run from the event loop of the thread that made them (the GUI
// thread's, in the game). One for the whole program.
timing::Clock& systemClock();

}  // namespace platform
