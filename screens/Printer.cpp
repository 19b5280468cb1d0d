// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Printing on a window.
#include "screens/Printer.h"

#include <QPainter>
#include <QPaintEvent>

#include "speech/AccessibleText.h"

namespace screens {

namespace {

// A screen reader reads what is printed as the text of a label.
QAccessibleInterface* printLayerAccessible(const QString&, QObject* object) {
  // Qt offers this factory every object that wants an accessible interface, so the cast filters
  // out all but print layers; nullptr leaves other objects to other factories. The text is fetched
  // through the lambda each time, so it follows every later print and clear.
  auto* layer = dynamic_cast<PrintLayer*>(object);
  if (!layer) return nullptr;
  return new speech::ReadOnlyTextAccessible(layer, QAccessible::StaticText,
                                            [layer] { return layer->printer().text(); });
}

}  // namespace

// The weights are per mille, so the weighted sum of advances is divided by 1000 once at the end.
// The floor of 1 keeps zoneWidth() above zero, because the Comma step in print divides by it.
int averageCharWidth(const QFont& font) {
  // The average of the small letters and the blank, each by how often it
  // occurs in English text: the classic measure of a font's average width.
  // (Fonts' own figures differ, as newer fonts average all their glyphs.)
  static constexpr int kPerMille[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6,  35, 20, 56,
                                        56, 17, 4,  49, 56,  71, 31, 10, 18, 3, 18, 2,  166};
  const QFontMetricsF m(font);
  qreal sum = 0;
  for (int i = 0; i < 26; ++i) sum += kPerMille[i] * m.horizontalAdvance(QChar(u'a' + i));
  sum += kPerMille[26] * m.horizontalAdvance(QChar(u' '));
  return qMax(1, qRound(sum / 1000));
}

// The initialisers rely on the header's member order: metrics_ before lineHeight_, and both before
// baseline_. For a 16-pixel font with ascent 12 and lineHeight 20, the baseline is 12 + (20 − 16)
// / 2 = 14. A line shorter than the font lifts the face instead.
Printer::Printer(const QFont& font, int lineHeight)
    : font_(font),
      metrics_(font),
      lineHeight_(lineHeight > 0 ? lineHeight : metrics_.height()),
      baseline_(metrics_.ascent() + (lineHeight_ - metrics_.height()) / 2),
      columnWidth_(averageCharWidth(font)) {}

// An empty text adds no run but still applies its separator, so empty items only move the
// position.
void Printer::print(std::initializer_list<PrintItem> items) {
  for (const PrintItem& item : items) {
    if (!item.text.isEmpty()) {
      runs_.append(PrintedRun{pos_, item.text});
      pos_.rx() += metrics_.horizontalAdvance(item.text);
    }
    switch (item.sep) {
      case Sep::LineEnd: pos_ = QPoint(0, pos_.y() + lineHeight_); break;
      case Sep::Semicolon: break;
      // This always advances to the next zone boundary, even from a boundary itself. With
      // zoneWidth 98, x 0 becomes 98, x 98 becomes 196, and x 150 becomes 196.
      case Sep::Comma: pos_.setX((pos_.x() / zoneWidth() + 1) * zoneWidth()); break;
    }
  }
}

// Each item goes through the other overload on its own, so the result is the same as one call with
// them all.
void Printer::print(const QList<PrintItem>& items) {
  for (const PrintItem& item : items) print({item});
}

void Printer::clear() {
  runs_.clear();
  pos_ = QPoint();
}

// Runs are taken in print order. A drop of two line heights (y 0 to 40 with lineHeight 20) gives
// two line breaks, which is one blank line. Runs on the same line are joined with one blank unless
// a blank is already there.
QString Printer::text() const {
  QString all;
  for (qsizetype i = 0; i < runs_.size(); ++i) {
    const PrintedRun& run = runs_[i];
    if (i > 0) {
      if (run.at.y() != runs_[i - 1].at.y()) {
        // A line break for each line down, so that blank lines stay.
        all += QString(qMax(1, (run.at.y() - runs_[i - 1].at.y()) / lineHeight_), QLatin1Char('\n'));
      } else if (!all.endsWith(QLatin1Char(' ')) && !run.text.startsWith(QLatin1Char(' '))) {
        all += QLatin1Char(' ');
      }
    }
    all += run.text;
  }
  return all;
}

PrintLayer::PrintLayer(const QFont& font, int lineHeight, const QColor& colour, QWidget* parent)
    : QWidget(parent), printer_(font, lineHeight), colour_(colour) {
  // The comma operator and the function-local static install the factory once, when the first
  // layer is made, whatever the number of layers.
  static const bool factoryInstalled = (QAccessible::installFactory(printLayerAccessible), true);
  (void)factoryInstalled;
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  // The layer takes the parent's size only here; it is not resized in this code.
  if (parent) setGeometry(parent->rect());
}

void PrintLayer::print(std::initializer_list<PrintItem> items) {
  // The text before and after the print is compared, so the screen reader hears only what changed.
  const QString before = printer_.text();
  printer_.print(items);
  speech::announceTextChange(this, before, printer_.text());
  update();
}

void PrintLayer::print(const QList<PrintItem>& items) {
  const QString before = printer_.text();
  printer_.print(items);
  speech::announceTextChange(this, before, printer_.text());
  update();
}

void PrintLayer::clear() {
  const QString before = printer_.text();
  printer_.clear();
  speech::announceTextChange(this, before, printer_.text());
  update();
}

void PrintLayer::paintEvent(QPaintEvent* event) {
  if (printer_.runs().isEmpty()) return;
  QPainter p(this);
  p.setFont(printer_.font());
  p.setPen(colour_);
  const QRect dirty = event->rect();
  for (const PrintedRun& run : printer_.runs()) {
    // The run's band runs from y to y + lineHeight; rect().bottom() is inclusive, hence > on one
    // side and <= on the other.
    if (run.at.y() > dirty.bottom() || run.at.y() + printer_.lineHeight() <= dirty.top()) continue;
    // drawText takes the baseline, not the top, so baseline() is added to the run's top.
    p.drawText(run.at.x(), run.at.y() + printer_.baseline(), run.text);
  }
}

}  // namespace screens
