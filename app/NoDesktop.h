// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The game without a desktop: one clear line and exit status 1, not Qt's abort.
#pragma once

namespace app {

// The line said when the game has no desktop to open its windows on.
inline constexpr const char* kNoDesktop =
    "zarvo: the game needs a graphical desktop (X11 or Wayland); "
    "\"zarvo-brain play BRAIN\" plays a brain in a terminal";

// From here until desktopReached(), Qt's messages are held back, and a fatal
// one (the platform could not connect to a display) ends the program with
// kNoDesktop on the error output and exit status 1.
void watchForNoDesktop();

// The application has its platform: the messages held back are written as Qt
// would have written them, and Qt's own handling of messages comes back.
void desktopReached();

}  // namespace app
