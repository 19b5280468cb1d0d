// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// svgrender: build-time tool that renders an SVG picture to a PNG of a given size.
//
//   svgrender IN.svg OUT.png WIDTH HEIGHT [--background #RRGGBB] [--parts ID,ID,...]
//
// The whole document is scaled to WIDTH x HEIGHT. Without --background the PNG keeps
// the SVG's transparency. With --parts only the named top-level groups are drawn, one
// after another, each placed where it lies in the document: the same way the game
// draws the speaking character part by part.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QStringList>
#include <QTransform>
#include <cstdio>

static int usage() {
  std::fprintf(stderr, "usage: svgrender IN.svg OUT.png WIDTH HEIGHT [--background #RRGGBB] [--parts ID,ID,...]\n");
  return 2;
}

int main(int argc, char** argv) {
  // A build tool shows nothing: never look for a display, and keep the build log
  // free of the offscreen platform's note about a missing runtime folder.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtDebugMsg || text.startsWith("QStandardPaths:")) return;
    std::fprintf(stderr, "svgrender: %s\n", qPrintable(text));
  });
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 5) return usage();

  bool okW = false, okH = false;
  const int width = args[3].toInt(&okW);
  const int height = args[4].toInt(&okH);
  if (!okW || !okH || width <= 0 || height <= 0) return usage();

  QColor background(Qt::transparent);
  QStringList parts;
  for (int i = 5; i < args.size(); ++i) {
    if (args[i] == "--background" && i + 1 < args.size()) {
      background = QColor(args[++i]);
      if (!background.isValid()) return usage();
    } else if (args[i] == "--parts" && i + 1 < args.size()) {
      parts = args[++i].split(',', Qt::SkipEmptyParts);
    } else {
      return usage();
    }
  }

  QSvgRenderer svg(args[1]);
  if (!svg.isValid()) {
    std::fprintf(stderr, "svgrender: cannot read %s\n", qPrintable(args[1]));
    return 1;
  }

  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(background);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (parts.isEmpty()) {
      svg.render(&painter, QRectF(0, 0, width, height));
    } else {
      // Document units to pixels.
      const QRectF box = svg.viewBoxF();
      const QTransform toImage =
          QTransform::fromScale(width / box.width(), height / box.height()).translate(-box.x(), -box.y());
      for (const QString& id : parts) {
        if (!svg.elementExists(id)) {
          std::fprintf(stderr, "svgrender: no element '%s' in %s\n", qPrintable(id), qPrintable(args[1]));
          return 1;
        }
        const QRectF bounds = svg.transformForElement(id).mapRect(svg.boundsOnElement(id));
        svg.render(&painter, id, toImage.mapRect(bounds));
      }
    }
  }

  if (!image.convertToFormat(QImage::Format_ARGB32).save(args[2], "PNG")) {
    std::fprintf(stderr, "svgrender: cannot write %s\n", qPrintable(args[2]));
    return 1;
  }
  return 0;
}
