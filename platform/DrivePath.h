// Where the fixed "c:/..." paths of the game live on this machine.
#pragma once

#include <QString>

namespace platform {

// The folder that stands for drive c: on systems without drive letters:
// <prefix>/share/zarvo/drive_c, where the program runs from <prefix>/bin. The build
// tree has the same shape, so the build and an install behave alike. No
// environment variable or setting changes it.
QString driveCFolder();

// Maps a fixed Windows path such as "c:/windows/msagent/chars/Genie.acs" to the
// file on this machine. On Windows the path is used as written. Elsewhere a path
// on drive c: (either case, / or \) is moved under driveCFolder(); any other
// path is returned unchanged.
QString mapDrivePath(const QString& windowsPath);

// As mapDrivePath, relative to an explicit drive folder (for tests).
QString mapDrivePath(const QString& windowsPath, const QString& driveC);

}  // namespace platform
