// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Mapping of the fixed "c:/..." paths to this machine's files.
#include "platform/DrivePath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// The installed drive folder relative to the installed program, set by the build
// from the install layout; the build tree always has the plain shape.
#ifndef ZARVO_DRIVE_C_FROM_PROGRAM
#define ZARVO_DRIVE_C_FROM_PROGRAM "../share/zarvo/drive_c"
#endif

namespace platform {

QString driveCFolder(const QString& programFolder, const QString& fromProgram) {
  const QString installed = QDir::cleanPath(programFolder + QLatin1Char('/') + fromProgram);
  const QString built = QDir::cleanPath(programFolder + QStringLiteral("/../share/zarvo/drive_c"));
  if (installed != built && !QFileInfo(installed).isDir() && QFileInfo(built).isDir()) return built;
  return installed;
}

QString driveCFolder() {
  return driveCFolder(QCoreApplication::applicationDirPath(), QStringLiteral(ZARVO_DRIVE_C_FROM_PROGRAM));
}

QString mapDrivePath(const QString& windowsPath, const QString& driveC) {
  QString p = windowsPath;
  p.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (p.size() >= 3 && p[0].toLower() == QLatin1Char('c') && p[1] == QLatin1Char(':') && p[2] == QLatin1Char('/')) {
    return QDir::cleanPath(driveC + QLatin1Char('/') + p.mid(3));
  }
  return windowsPath;
}

QString mapDrivePath(const QString& windowsPath) {
#ifdef Q_OS_WIN
  return windowsPath;
#else
  return mapDrivePath(windowsPath, driveCFolder());
#endif
}

}  // namespace platform
