// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Reading the settings block of a character file.
#include "speech/CharacterFile.h"

#include <QList>
#include <QRegularExpression>
#include <functional>
#include <map>

namespace speech {

namespace {

// Larger inputs are refused before any line is read.
constexpr qsizetype kMaxFileBytes = 8 * 1024 * 1024;

// Thrown by the value parsers below and caught in parseCharacterFile, which adds the line number
// and the key to the reason.
struct Fail {
  QString reason;
};

// Whole numbers separated by blanks, each within [lo, hi].
QList<int> numbers(const QByteArray& value, int count, int lo, int hi) {
  // simplified() collapses runs of blanks, so "  300   240 " splits into exactly two parts; an
  // empty value gives one empty part, which then fails as a number.
  const QList<QByteArray> parts = value.simplified().split(' ');
  if (parts.size() != count) throw Fail{QStringLiteral("expected %1 number(s)").arg(count)};
  QList<int> out;
  for (const QByteArray& p : parts) {
    bool ok = false;
    const int n = p.toInt(&ok);
    // Values outside the range are refused rather than clamped: "frame-size: 300 0" fails, because
    // 0 is below 1.
    if (!ok || n < lo || n > hi) {
      throw Fail{QStringLiteral("'%1' is not a number from %2 to %3").arg(QString::fromLatin1(p)).arg(lo).arg(hi)};
    }
    out.push_back(n);
  }
  return out;
}

int number(const QByteArray& value, int lo, int hi) { return numbers(value, 1, lo, hi)[0]; }

QColor colour(const QByteArray& value) {
  // Exactly six hex digits after '#', so short forms such as "#fff" and named colours are refused
  // before QColor sees them.
  static const QRegularExpression rgb(QStringLiteral("^#[0-9a-fA-F]{6}$"));
  const QString s = QString::fromLatin1(value);
  if (!rgb.match(s).hasMatch()) throw Fail{QStringLiteral("'%1' is not a colour #rrggbb").arg(s)};
  return QColor(s);
}

std::string word(const QByteArray& value, bool mayBeEmpty) {
  static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9_-]*$"));
  const QString s = QString::fromLatin1(value);
  // Letters, digits, '_' and '-' only; an empty value passes only when mayBeEmpty is set, which is
  // the case for voice-variant alone.
  if (!name.match(s).hasMatch() || (!mayBeEmpty && s.isEmpty())) {
    throw Fail{QStringLiteral("'%1' is not a voice name").arg(s)};
  }
  return s.toStdString();
}

using Setter = std::function<void(CharacterSettings&, const QByteArray&)>;

// Built once, on first use. Its keys are lower-case because the parser lower-cases each key before
// the lookup.
const std::map<QByteArray, Setter>& setters() {
  static const std::map<QByteArray, Setter> table{
      {"name", [](CharacterSettings& s, const QByteArray& v) { s.name = QString::fromUtf8(v); }},
      {"frame-size",
       [](CharacterSettings& s, const QByteArray& v) {
         const QList<int> n = numbers(v, 2, 1, 2000);
         s.frame = QSize(n[0], n[1]);
       }},
      {"figure-rect",
       [](CharacterSettings& s, const QByteArray& v) {
         const QList<int> n = numbers(v, 4, 0, 2000);
         // The range allows 0, so a zero width or height is refused here.
         if (n[2] == 0 || n[3] == 0) throw Fail{QStringLiteral("the figure has no size")};
         s.figure = QRect(n[0], n[1], n[2], n[3]);
       }},
      {"voice", [](CharacterSettings& s, const QByteArray& v) { s.voice.language = word(v, false); }},
      {"voice-variant", [](CharacterSettings& s, const QByteArray& v) { s.voice.variant = word(v, true); }},
      {"voice-rate", [](CharacterSettings& s, const QByteArray& v) { s.voice.rate = number(v, 80, 450); }},
      {"voice-pitch", [](CharacterSettings& s, const QByteArray& v) { s.voice.pitch = number(v, 0, 99); }},
      {"voice-range", [](CharacterSettings& s, const QByteArray& v) { s.voice.range = number(v, 0, 99); }},
      {"voice-volume", [](CharacterSettings& s, const QByteArray& v) { s.voice.volume = number(v, 0, 200); }},
      {"balloon-fill", [](CharacterSettings& s, const QByteArray& v) { s.balloonFill = colour(v); }},
      {"balloon-border", [](CharacterSettings& s, const QByteArray& v) { s.balloonBorder = colour(v); }},
      {"balloon-text", [](CharacterSettings& s, const QByteArray& v) { s.balloonText = colour(v); }},
      {"balloon-font",
       [](CharacterSettings& s, const QByteArray& v) {
         if (v.isEmpty()) throw Fail{QStringLiteral("no font named")};
         s.balloonFont = QString::fromUtf8(v);
       }},
      {"balloon-font-size", [](CharacterSettings& s, const QByteArray& v) { s.balloonFontPixels = number(v, 6, 72); }},
      {"balloon-text-width",
       [](CharacterSettings& s, const QByteArray& v) { s.balloonTextWidth = number(v, 60, 800); }},
  };
  return table;
}

}  // namespace

std::optional<CharacterFile> parseCharacterFile(const QByteArray& bytes, QString* error) {
  // Sets the error only when a pointer was given, and always returns no file.
  auto fail = [error](const QString& reason) -> std::optional<CharacterFile> {
    if (error) *error = reason;
    return std::nullopt;
  };
  if (bytes.isEmpty()) return fail(QStringLiteral("the file is empty"));
  if (bytes.size() > kMaxFileBytes) return fail(QStringLiteral("the file is too large"));

  CharacterFile file;
  qsizetype pos = 0;
  int lineNo = 0;
  bool headerEnded = false;
  while (pos < bytes.size()) {
    qsizetype end = bytes.indexOf('\n', pos);
    if (end < 0) end = bytes.size();
    // trimmed() also drops a trailing '\r', so files with CRLF line ends parse the same.
    const QByteArray line = bytes.mid(pos, end - pos).trimmed();
    pos = end + 1;
    ++lineNo;

    // The first line must be the exact magic; a line of another version gets its own message.
    if (lineNo == 1) {
      if (line == kCharacterMagic) continue;
      if (line.startsWith("ZARVO-CHARACTER ")) {
        return fail(QStringLiteral("unsupported version: %1").arg(QString::fromLatin1(line)));
      }
      return fail(QStringLiteral("not a character file"));
    }
    // The first blank line ends the settings, and everything after it is the figure.
    if (line.isEmpty()) {
      headerEnded = true;
      break;
    }
    if (line.startsWith('#')) continue;
    const qsizetype colon = line.indexOf(':');
    // A colon that is missing, or that stands first, leaves no key.
    if (colon <= 0) {
      return fail(QStringLiteral("line %1: expected 'name: value'").arg(lineNo));
    }
    const QByteArray key = line.left(colon).trimmed().toLower();
    const QByteArray value = line.mid(colon + 1).trimmed();
    const auto setter = setters().find(key);
    // An unknown key is skipped, not refused.
    if (setter == setters().end()) continue;  // a setting of a later version
    try {
      setter->second(file.settings, value);
    } catch (const Fail& f) {
      return fail(QStringLiteral("line %1 (%2): %3").arg(lineNo).arg(QString::fromLatin1(key), f.reason));
    }
  }
  if (!headerEnded) return fail(QStringLiteral("no figure after the settings"));

  const CharacterSettings& s = file.settings;
  // Checked only after every setting is read, since frame-size and figure-rect may come in either
  // order. The defaults pass: a 260x240 frame holds the figure at (125, 35) sized 130x200, which
  // ends at x 254 and y 234.
  if (!QRect(QPoint(0, 0), s.frame).contains(s.figure)) {
    return fail(QStringLiteral("the figure-rect lies outside the frame"));
  }
  // The SVG bytes are kept untrimmed, from the line after the blank one.
  file.svg = bytes.mid(pos);
  // A figure of blanks alone counts as no figure.
  if (file.svg.trimmed().isEmpty()) return fail(QStringLiteral("no figure after the settings"));
  return file;
}

}  // namespace speech
