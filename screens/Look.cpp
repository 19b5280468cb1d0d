// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Units, system colours and fonts of the windows.
#include "screens/Look.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <array>

namespace screens {

QColor systemColour(int index) {
  // The standard Windows scheme, indices 0 to 24.
  static constexpr std::array<QRgb, 25> kScheme = {
      0xC0C0C0,  // 0 scroll bar
      0x008080,  // 1 desktop
      0x000080,  // 2 active caption
      0x808080,  // 3 inactive caption
      0xC0C0C0,  // 4 menu
      0xFFFFFF,  // 5 window
      0x000000,  // 6 window frame
      0x000000,  // 7 menu text
      0x000000,  // 8 window text
      0xFFFFFF,  // 9 caption text
      0xC0C0C0,  // 10 active border
      0xC0C0C0,  // 11 inactive border
      0x808080,  // 12 application workspace
      0x000080,  // 13 highlight
      0xFFFFFF,  // 14 highlight text
      0xC0C0C0,  // 15 button face
      0x808080,  // 16 button shadow
      0x808080,  // 17 grey text
      0x000000,  // 18 button text
      0xC0C0C0,  // 19 inactive caption text
      0xFFFFFF,  // 20 button highlight
      0x000000,  // 21 3-D dark shadow
      0xDFDFDF,  // 22 3-D light
      0x000000,  // 23 tooltip text
      0xFFFFE1,  // 24 tooltip background
  };
  if (index < 0 || index >= static_cast<int>(kScheme.size())) return QColor(Qt::black);
  return QColor::fromRgb(kScheme[static_cast<std::size_t>(index)]);
}

namespace {
QFont makeFont(const QString& family, int pixelSize, bool bold) {
  QFont f(family);
  f.setPixelSize(pixelSize);  // pixels, not points: the layout must not follow the screen's dpi
  f.setBold(bold);
  f.setStyleHint(QFont::SansSerif);
  f.setStyleStrategy(QFont::PreferAntialias);
  f.setKerning(false);  // advances as the glyphs give them, so texts measure the same everywhere
  return f;
}
}  // namespace

bool hasFace(const QString& family, bool bold) {
  // Only a face that is really there: fontconfig's aliases ("Arial",
  // "Tahoma") are not families of their own and would hand over a face of
  // other widths.
  if (!QFontDatabase::hasFamily(family)) return false;
  const QFontInfo got(makeFont(family, 11, bold));
  // A family that two foundries make is named with its foundry: "Nimbus Sans [urw]".
  const bool same = got.family() == family || got.family().startsWith(family + QStringLiteral(" ["));
  return same && got.bold() == bold;
}

QFont firstFace(const QStringList& families, int pixelSize, bool bold) {
  for (const QString& family : families)
    if (hasFace(family, bold)) return makeFont(family, pixelSize, bold);
  return makeFont(QStringLiteral("Sans Serif"), pixelSize, bold);
}

namespace {
// The face each window font takes, chosen once per run.
QFont chosen(QString& family, const QStringList& faces, int pixelSize, bool bold) {
  if (family.isEmpty()) family = firstFace(faces, pixelSize, bold).family();
  return makeFont(family, pixelSize, bold);
}
}  // namespace

QStringList windowFaces() {
  // Measured on the opening text, whose long lines were broken for the named
  // face (about 590 to 620 px): DejaVu Sans Condensed Bold (fonts-dejavu-extra)
  // ends them at 567 to 605 px of the window's 632, the nearest of the bold
  // faces Debian packages, and is 13 px high like the named face. Liberation
  // Sans Bold (fonts-liberation) ends them at 527 to 564 px. DejaVu Sans Bold
  // would cut them at 631 to 673 px.
  return {QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans")};
}

QFont windowFont() {
  static QString family;
  return chosen(family, windowFaces(), 11, true);
}

QStringList narrowFaces() {
  // Liberation Sans Narrow has Arial Narrow's widths (fonts-liberation).
  return {QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Nimbus Sans Narrow"),
          QStringLiteral("DejaVu Sans Condensed")};
}

QFont narrowFont() {
  static QString family;
  return chosen(family, narrowFaces(), 11, true);
}

QStringList checkFaces() {
  // Of the usual sans-serif widths (Arial's, fonts-liberation): the longest
  // line of the instructions ends at 630 of the window's 632 px.
  return {QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans")};
}

QFont checkFont() {
  static QString family;
  return chosen(family, checkFaces(), 16, false);
}

QPalette standardPalette() {
  QPalette p;
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    p.setColor(g, QPalette::Window, systemColour(15));
    p.setColor(g, QPalette::WindowText, systemColour(18));
    p.setColor(g, QPalette::Base, systemColour(5));
    p.setColor(g, QPalette::AlternateBase, systemColour(5));
    p.setColor(g, QPalette::Text, systemColour(8));
    p.setColor(g, QPalette::Button, systemColour(15));
    p.setColor(g, QPalette::ButtonText, systemColour(18));
    p.setColor(g, QPalette::BrightText, systemColour(20));
    p.setColor(g, QPalette::Light, systemColour(20));
    p.setColor(g, QPalette::Midlight, systemColour(22));
    p.setColor(g, QPalette::Mid, QColor(0xA0, 0xA0, 0xA0));
    p.setColor(g, QPalette::Dark, systemColour(16));
    p.setColor(g, QPalette::Shadow, systemColour(21));
    p.setColor(g, QPalette::Highlight, systemColour(13));
    p.setColor(g, QPalette::HighlightedText, systemColour(14));
    p.setColor(g, QPalette::ToolTipBase, systemColour(24));
    p.setColor(g, QPalette::ToolTipText, systemColour(23));
    p.setColor(g, QPalette::PlaceholderText, systemColour(17));
  }
  p.setColor(QPalette::Disabled, QPalette::WindowText, systemColour(17));
  p.setColor(QPalette::Disabled, QPalette::Text, systemColour(17));
  p.setColor(QPalette::Disabled, QPalette::ButtonText, systemColour(17));
  p.setColor(QPalette::Disabled, QPalette::Base, systemColour(15));
  return p;
}

void applyLook(QApplication& app) {
  if (QStyle* classic = QStyleFactory::create(QStringLiteral("Windows"))) app.setStyle(classic);
  app.setPalette(standardPalette());
}

}  // namespace screens
