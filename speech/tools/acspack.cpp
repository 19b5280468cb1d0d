// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// acspack: build-time tool that makes a character file from its settings and its
// figure, and checks the result the way the game reads it.
//
//   acspack SETTINGS.character FIGURE.svg OUT.acs
//
// Blank lines of the settings source are dropped (in the file a blank line ends
// the settings); the figure follows after one blank line. The figure must have
// every part the game draws.
#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>
#include <QStringList>
#include <cstdio>

#include "speech/CharacterFile.h"
#include "speech/Figure.h"

static QByteArray readAll(const QString& path, bool* ok) {
  QFile f(path);
  *ok = f.open(QIODevice::ReadOnly);
  return *ok ? f.readAll() : QByteArray();
}

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtDebugMsg || text.startsWith("QStandardPaths:")) return;
    std::fprintf(stderr, "acspack: %s\n", qPrintable(text));
  });
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 4) {
    std::fprintf(stderr, "usage: acspack SETTINGS.character FIGURE.svg OUT.acs\n");
    return 2;
  }
  bool ok = false;
  const QByteArray settings = readAll(args[1], &ok);
  if (!ok) {
    std::fprintf(stderr, "acspack: cannot read %s\n", qPrintable(args[1]));
    return 1;
  }
  const QByteArray svg = readAll(args[2], &ok);
  if (!ok) {
    std::fprintf(stderr, "acspack: cannot read %s\n", qPrintable(args[2]));
    return 1;
  }

  QByteArray out;
  for (const QByteArray& line : settings.split('\n')) {
    if (!line.trimmed().isEmpty()) out += line.trimmed() + '\n';
  }
  out += '\n';
  out += svg;

  QString error;
  const std::optional<speech::CharacterFile> file = speech::parseCharacterFile(out, &error);
  std::optional<speech::Figure> figure;
  if (file) figure = speech::Figure::fromSvg(file->svg, &error);
  if (figure) {
    for (const QString& part : speech::Figure::kAllParts) {
      if (!figure->parts().contains(part)) {
        error = QStringLiteral("the figure has no part '%1'").arg(part);
        figure.reset();
        break;
      }
    }
  }
  if (!figure) {
    std::fprintf(stderr, "acspack: %s\n", qPrintable(error));
    return 1;
  }

  QSaveFile save(args[3]);
  if (!save.open(QIODevice::WriteOnly) || save.write(out) != out.size() || !save.commit()) {
    std::fprintf(stderr, "acspack: cannot write %s\n", qPrintable(args[3]));
    return 1;
  }
  return 0;
}
