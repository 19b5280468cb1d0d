// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Where the fixed "c:/..." paths of the game live on this machine.
#pragma once

#include <QString>

namespace platform {

// The folder that stands for drive c: on systems without drive letters, found
// relative to the program's own folder: <data>/drive_c of the install layout the
// program was built for (<prefix>/share/zarvo/drive_c beside <prefix>/bin, or
// /usr/share/games/zarvo/drive_c for /usr/lib/games/zarvo in Debian's games
// layout). Where that folder does not exist but <program folder>/../share/zarvo/drive_c
// does, as in the build tree, that one. No environment variable or setting
// changes it.
QString driveCFolder();

// As driveCFolder, for a program in programFolder whose install layout puts the
// drive folder at fromProgram, relative to programFolder (for tests).
QString driveCFolder(const QString& programFolder, const QString& fromProgram);

// Maps a fixed Windows path such as "c:/windows/msagent/chars/Genie.acs" to the
// file on this machine. On Windows the path is used as written. Elsewhere a path
// on drive c: (either case, / or \) is moved under driveCFolder(); any other
// path is returned unchanged.
QString mapDrivePath(const QString& windowsPath);

// As mapDrivePath, relative to an explicit drive folder (for tests).
QString mapDrivePath(const QString& windowsPath, const QString& driveC);

}  // namespace platform
