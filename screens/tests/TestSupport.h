// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Shared pieces of the window tests: the application set-up, a working folder
// of its own, and the texts a printer holds.
#pragma once

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTest>

#include <cstddef>
#include <string_view>

#include "screens/Look.h"
#include "screens/Printer.h"
#include "testsupport/Files.h"

namespace screens::testing {

// main() of a window test: offscreen unless a display is chosen, the game's look.
template <typename TestObject>
int runWindowTest(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  applyLook(app);
  TestObject test;
  return QTest::qExec(&test, argc, argv);
}

// A temporary working folder that the process changes into, and back.
class WorkingFolder {
 public:
  WorkingFolder() : previous_(QDir::currentPath()) { QDir::setCurrent(root()); }
  ~WorkingFolder() { QDir::setCurrent(previous_); }
  QString path(const QString& name) const { return QDir(root()).filePath(name); }
  void write(const QString& name, const QByteArray& bytes) const {
    testsupport::writeAll(folder_ / name.toStdString(),
                          std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  }
  QByteArray read(const QString& name) const {
    return QByteArray::fromStdString(testsupport::readAll(folder_ / name.toStdString()));
  }

 private:
  QString root() const { return QString::fromStdString(folder_.path().string()); }

  testsupport::TempFolder folder_{"zarvo-window"};
  QString previous_;
};

// The lines a printer has drawn, each the runs on it joined, by line number (0-based).
inline QStringList printedLines(const Printer& printer) {
  QStringList lines;
  for (const PrintedRun& run : printer.runs()) {
    const int line = run.at.y() / printer.lineHeight();
    while (lines.size() <= line) lines.append(QString());
    lines[line] += run.text;
  }
  return lines;
}

// A GIF of `width` x `height` whose only drawn pixel, the top-left one, is red.
inline QByteArray tinyGif(int width, int height) {
  QByteArray g("GIF89a");
  auto le16 = [&g](int v) {
    g.append(char(v & 0xFF));
    g.append(char((v >> 8) & 0xFF));
  };
  le16(width);
  le16(height);
  g.append("\x80\x00\x00", 3);              // a global palette of two colours
  g.append("\xFF\x00\x00\x00\x00\xFF", 6);  // red, blue
  g.append(',');
  le16(0);
  le16(0);
  le16(1);
  le16(1);
  g.append('\0');
  g.append("\x02\x02\x44\x01\x00", 5);  // one pixel of colour 0
  g.append(';');
  return g;
}

}  // namespace screens::testing
