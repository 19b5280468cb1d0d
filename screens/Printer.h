// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Printing on a window: texts placed at a print position that lines, ";" and
// "," move, drawn in the window's font and colour, kept until the window is cleared.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QList>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <initializer_list>

namespace screens {

// What follows an item of a print.
enum class Sep {
  LineEnd,    // left edge, one line lower
  Semicolon,  // stay where the item ended
  Comma,      // the start of the next print zone
};

struct PrintItem {
  QString text;  // empty for an empty item
  Sep sep = Sep::LineEnd;
};

// A text drawn by a print, its top-left corner in window pixels.
struct PrintedRun {
  QPoint at;
  QString text;
  bool operator==(const PrintedRun&) const = default;
};

// The width of a column for print zones: the font's average character width,
// as the small letters and the blank weigh in English text.
int averageCharWidth(const QFont& font);

// The print position and what has been printed. Text is never wrapped: what runs
// past the right edge is simply cut off when drawn.
class Printer {
 public:
  static constexpr int kZoneColumns = 14;

  // `lineHeight` 0: a line is as high as the font's own.
  explicit Printer(const QFont& font, int lineHeight = 0);

  void print(std::initializer_list<PrintItem> items);
  void print(const QList<PrintItem>& items);
  // Erases every run and puts the position back at the top-left corner.
  void clear();

  QPoint position() const { return pos_; }
  const QList<PrintedRun>& runs() const { return runs_; }
  // What has been printed as plain text: the runs of a line one after the
  // other, the lines one a line.
  QString text() const;
  const QFont& font() const { return font_; }
  int lineHeight() const { return lineHeight_; }
  // Where a line's baseline lies below its top: a face shorter or taller than
  // the line sits in its middle.
  int baseline() const { return baseline_; }
  // The width of a column: the font's average character width.
  int columnWidth() const { return columnWidth_; }
  int zoneWidth() const { return kZoneColumns * columnWidth_; }

 private:
  QFont font_;
  QFontMetrics metrics_;
  int lineHeight_;
  int baseline_;
  int columnWidth_;
  QPoint pos_;
  QList<PrintedRun> runs_;
};

// A see-through layer over a window that draws a Printer's runs in one colour.
// It takes no mouse events, so what lies under it stays clickable.
class PrintLayer : public QWidget {
 public:
  PrintLayer(const QFont& font, int lineHeight, const QColor& colour, QWidget* parent);

  Printer& printer() { return printer_; }
  const Printer& printer() const { return printer_; }
  QColor colour() const { return colour_; }

  void print(std::initializer_list<PrintItem> items);
  void print(const QList<PrintItem>& items);
  void clear();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Printer printer_;
  QColor colour_;
};

}  // namespace screens
