// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Where the program finds its drive folder: the install layout's place, or the build tree's.
#include <gtest/gtest.h>

#include <QDir>
#include <QString>

#include "platform/DrivePath.h"
#include "testsupport/Files.h"

using platform::driveCFolder;

namespace {

// A folder tree under a temporary folder; the paths are relative to it.
struct Tree {
  testsupport::TempFolder folder;
  QString root = QString::fromStdString(folder.path().string());
  void mkpath(const QString& path) { ASSERT_TRUE(QDir(root).mkpath(path)); }
  QString at(const QString& path) const { return QDir::cleanPath(root + QLatin1Char('/') + path); }
};

const QString kGames = QStringLiteral("../../../share/games/zarvo/drive_c");  // from lib/games/zarvo
const QString kPlain = QStringLiteral("../share/zarvo/drive_c");              // from bin

TEST(DrivePathTest, TheInstallLayoutsPlaceWinsWhereItExists) {
  Tree t;
  t.mkpath(QStringLiteral("usr/lib/games/zarvo"));
  t.mkpath(QStringLiteral("usr/share/games/zarvo/drive_c"));
  EXPECT_EQ(driveCFolder(t.at(QStringLiteral("usr/lib/games/zarvo")), kGames),
            t.at(QStringLiteral("usr/share/games/zarvo/drive_c")));
  // Also when a build-tree shaped folder happens to lie beside it.
  t.mkpath(QStringLiteral("usr/lib/games/share/zarvo/drive_c"));
  EXPECT_EQ(driveCFolder(t.at(QStringLiteral("usr/lib/games/zarvo")), kGames),
            t.at(QStringLiteral("usr/share/games/zarvo/drive_c")));
}

TEST(DrivePathTest, TheBuildTreeStandsInWhereTheInstalledFolderIsMissing) {
  Tree t;
  t.mkpath(QStringLiteral("build/bin"));
  t.mkpath(QStringLiteral("build/share/zarvo/drive_c"));
  EXPECT_EQ(driveCFolder(t.at(QStringLiteral("build/bin")), kGames), t.at(QStringLiteral("build/share/zarvo/drive_c")));
  EXPECT_EQ(driveCFolder(t.at(QStringLiteral("build/bin")), kPlain), t.at(QStringLiteral("build/share/zarvo/drive_c")));
}

TEST(DrivePathTest, WithNeitherFolderTheInstalledPlaceIsNamed) {
  // The start-up check then reports the file missing at the place the install uses.
  Tree t;
  t.mkpath(QStringLiteral("usr/lib/games/zarvo"));
  EXPECT_EQ(driveCFolder(t.at(QStringLiteral("usr/lib/games/zarvo")), kGames),
            t.at(QStringLiteral("usr/share/games/zarvo/drive_c")));
  EXPECT_EQ(driveCFolder(t.at(QStringLiteral("usr/lib/games/zarvo")), kPlain),
            t.at(QStringLiteral("usr/lib/games/share/zarvo/drive_c")));
}

}  // namespace
