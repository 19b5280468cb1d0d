// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The character file (*.acs): a block of settings followed by the figure as SVG.
// The format is described in docs/character-file.md.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

#include "speech/Voice.h"

namespace speech {

// The first line of every character file.
inline constexpr char kCharacterMagic[] = "ZARVO-CHARACTER 1";

// Everything about a character except its drawing. The defaults are what a
// character without a file (a failed load) gets: the standard frame, the
// engine's default voice and a plain black-on-white balloon.
struct CharacterSettings {
  QString name;
  // The window ("frame") at natural size, and where the figure's drawing (its
  // whole viewBox) lies inside it. Left/Top place the frame's top-left corner.
  QSize frame{260, 240};
  QRect figure{125, 35, 130, 200};
  VoiceParams voice;
  QColor balloonFill{0xff, 0xff, 0xff};
  QColor balloonBorder{0x00, 0x00, 0x00};
  QColor balloonText{0x00, 0x00, 0x00};
  QString balloonFont = QStringLiteral("DejaVu Sans");
  int balloonFontPixels = 13;
  int balloonTextWidth = 190;  // text wraps at this width, in pixels
};

struct CharacterFile {
  CharacterSettings settings;
  QByteArray svg;  // the figure, not yet checked (see Figure::fromSvg)
};

// Parses the bytes of a character file. On error returns nothing and sets
// `error` to a one-line reason; nothing else is touched.
std::optional<CharacterFile> parseCharacterFile(const QByteArray& bytes, QString* error = nullptr);

}  // namespace speech
