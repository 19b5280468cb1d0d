// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The word balloon beside the speaking character.
#include "speech/WordBalloon.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTextLayout>
#include <cmath>

#include "speech/CharacterFile.h"
#include "speech/Figure.h"

namespace speech {

namespace {

constexpr qreal kRadius = 9;
constexpr qreal kBorder = 1.5;

// Lays `text` out in lines of at most `width` pixels; returns the size it takes.
QSizeF layOut(QTextLayout& layout, const QString& text, const QFont& font, int width) {
  layout.setText(text);
  layout.setFont(font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.setCacheEnabled(true);
  layout.beginLayout();
  qreal y = 0, w = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    line.setPosition(QPointF(0, y));
    y += line.height();
    w = qMax(w, line.naturalTextWidth());
  }
  layout.endLayout();
  return QSizeF(w, y);
}

}  // namespace

BalloonPlacement placeBalloon(const QRect& figure, QPoint mouth, QSize body, const QRect& screen) {
  const int w = body.width() + WordBalloon::kTail;
  const int h = body.height();
  const int rightX = figure.right() + 1 + WordBalloon::kGap;
  const int leftX = figure.left() - WordBalloon::kGap - w;
  const bool fitsRight = rightX + w - 1 <= screen.right();
  const bool fitsLeft = leftX >= screen.left();
  bool right;
  if (fitsRight) {
    right = true;
  } else if (fitsLeft) {
    right = false;
  } else {
    right = screen.right() - figure.right() >= figure.left() - screen.left();
  }

  int x = right ? rightX : leftX;
  x = qMax(screen.left(), qMin(x, screen.right() + 1 - w));
  int y = mouth.y() - 18;
  y = qMax(screen.top(), qMin(y, screen.bottom() + 1 - h));

  const int lo = qMin(int(kRadius) + 7, h / 2);
  const int hi = qMax(h - int(kRadius) - 7, h / 2);
  const int tailY = qBound(lo, mouth.y() - y, hi);
  return {QRect(x, y, w, h), right, tailY};
}

WordBalloon::WordBalloon(QWidget* gameWindow, Timing timing)
    : QWidget(gameWindow, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                              Qt::WindowTransparentForInput | Qt::NoDropShadowWindowHint),
      hideTimer_(timing.clock->makeTimer([this] {
        hide();
        segments_.clear();
      })) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  setWindowTitle(QStringLiteral("Word balloon"));
  font_ = QFont(QStringLiteral("DejaVu Sans"));
  font_.setPixelSize(13);
}

WordBalloon::~WordBalloon() = default;

void WordBalloon::setLook(const CharacterSettings& s) {
  fill_ = s.balloonFill;
  border_ = s.balloonBorder;
  ink_ = s.balloonText;
  font_ = QFont(s.balloonFont);
  font_.setPixelSize(s.balloonFontPixels);
  font_.setStyleStrategy(QFont::PreferAntialias);
  textWidth_ = s.balloonTextWidth;
  if (!segments_.empty()) relayout();
}

void WordBalloon::setAnchor(const QRect& figureOnScreen, QPoint mouthOnScreen) {
  figure_ = figureOnScreen;
  mouth_ = mouthOnScreen;
  if (!segments_.empty()) relayout();
}

void WordBalloon::textStarted(int id, const QString& spoken) {
  // Line breaks and tabs are blanks here; positions in the text stay as they are.
  QString text = spoken;
  for (QChar& c : text) {
    if (c.isSpace()) c = QLatin1Char(' ');
  }
  const QString shown = text.trimmed();
  if (shown.isEmpty()) return;
  hideTimer_->stop();
  if (!speaking_ || !isVisible()) segments_.clear();
  segments_.push_back({id, shown, 0, int(text.indexOf(shown.front()))});
  if (segments_.size() > 1) {
    QTextLayout layout;
    layOut(layout, joined(nullptr), font_, textWidth_);
    if (layout.lineCount() > kMaxLines) segments_.erase(segments_.begin(), segments_.end() - 1);
  }
  speaking_ = true;
  relayout();
  show();
  raise();
}

void WordBalloon::wordReached(int id, int position, int length) {
  for (Segment& s : segments_) {
    if (s.id != id) continue;
    // Show the word with what sticks to it ("word," or "it?").
    int end = position + length - s.lead;
    while (end > 0 && end < s.text.size() && !s.text[end].isSpace()) ++end;
    s.shown = qBound(s.shown, end, int(s.text.size()));
    update();
  }
}

void WordBalloon::textFinished(int id) {
  for (Segment& s : segments_) {
    if (s.id == id) s.shown = int(s.text.size());
  }
  update();
}

void WordBalloon::speechEnded() {
  speaking_ = false;
  for (Segment& s : segments_) s.shown = int(s.text.size());
  update();
  if (!segments_.empty()) hideTimer_->start(kHideDelayMs, ClockTimer::Kind::SingleShot);
}

QString WordBalloon::joined(int* shownChars) const {
  QString all;
  int shown = 0;
  for (size_t i = 0; i < segments_.size(); ++i) {
    if (i > 0) all += QLatin1Char(' ');
    const bool last = i + 1 == segments_.size();
    if (!last || segments_[i].shown > 0) {
      shown = int(all.size()) + (last ? segments_[i].shown : int(segments_[i].text.size()));
    }
    all += segments_[i].text;
  }
  if (shownChars) *shownChars = shown;
  return all;
}

QString WordBalloon::text() const { return joined(nullptr); }

QString WordBalloon::shownText() const {
  int shown = 0;
  const QString all = joined(&shown);
  return all.left(shown);
}

int WordBalloon::topLine() const {
  int shown = 0;
  const QString all = joined(&shown);
  QTextLayout layout;
  layOut(layout, all, font_, textWidth_);
  const int lines = layout.lineCount();
  if (lines <= kVisibleLines) return 0;
  const int current = layout.lineForTextPosition(qMax(0, shown - 1)).lineNumber();
  return qBound(0, current - kVisibleLines + 1, lines - kVisibleLines);
}

void WordBalloon::relayout() {
  QTextLayout layout;
  QSizeF textSize = layOut(layout, joined(nullptr), font_, textWidth_);
  if (layout.lineCount() > kVisibleLines) textSize.setHeight(layout.lineAt(kVisibleLines).y());
  const QSize body(int(std::ceil(textSize.width())) + 2 * kPadX, int(std::ceil(textSize.height())) + 2 * kPadY);
  QScreen* screen = QGuiApplication::screenAt(mouth_);
  if (!screen) screen = QGuiApplication::primaryScreen();
  const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  placed_ = placeBalloon(figure_, mouth_, body, available);
  setGeometry(placed_.rect);

  // Without a compositor the transparent corners would show black: cut them off.
  QImage shapeImage(placed_.rect.size(), QImage::Format_ARGB32_Premultiplied);
  shapeImage.fill(Qt::transparent);
  {
    QPainter p(&shapeImage);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(shape(), Qt::black);
  }
  setMask(opaqueRegion(shapeImage, 1));
  update();
}

QPainterPath WordBalloon::shape() const {
  const QSizeF size = placed_.rect.size();
  const qreal in = kBorder / 2;
  QRectF body = placed_.tailLeft ? QRectF(kTail, 0, size.width() - kTail, size.height())
                                 : QRectF(0, 0, size.width() - kTail, size.height());
  body.adjust(in, in, -in, -in);
  QPainterPath path;
  path.addRoundedRect(body, kRadius, kRadius);
  // The tail: a curved wedge from the bubble's side to a point towards the mouth.
  const qreal y = placed_.tailY;
  QPainterPath tail;
  if (placed_.tailLeft) {
    const qreal base = body.left() + kRadius / 2;
    tail.moveTo(base, y - 8);
    tail.quadTo(base - kTail * 0.45, y - 3, in, y + 4);
    tail.quadTo(base - kTail * 0.35, y + 3, base, y + 4);
  } else {
    const qreal base = body.right() - kRadius / 2;
    tail.moveTo(base, y - 8);
    tail.quadTo(base + kTail * 0.45, y - 3, size.width() - in, y + 4);
    tail.quadTo(base + kTail * 0.35, y + 3, base, y + 4);
  }
  tail.closeSubpath();
  return path.united(tail).simplified();
}

void WordBalloon::paintEvent(QPaintEvent*) {
  if (segments_.empty()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.fillRect(rect(), Qt::transparent);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.setPen(QPen(border_, kBorder));
  p.setBrush(fill_);
  p.drawPath(shape());

  int shown = 0;
  const QString all = joined(&shown);
  QTextLayout layout;
  layOut(layout, all, font_, textWidth_);
  p.setPen(ink_);
  const QPointF origin((placed_.tailLeft ? kTail : 0) + kPadX, kPadY);
  p.setClipRect(QRectF(origin.x(), origin.y(), width(), height() - 2 * kPadY));
  const QPointF at = origin - QPointF(0, layout.lineAt(topLine()).y());
  // Only what has been heard is drawn: whole lines, then the heard part of
  // the line being spoken, cut off after its last word.
  for (int i = 0; i < layout.lineCount(); ++i) {
    const QTextLine line = layout.lineAt(i);
    if (line.textStart() >= shown) break;
    if (line.textStart() + line.textLength() <= shown) {
      line.draw(&p, at);
      continue;
    }
    p.save();
    p.setClipRect(QRectF(at + line.position(), QSizeF(line.cursorToX(shown), line.height())), Qt::IntersectClip);
    line.draw(&p, at);
    p.restore();
  }
}

}  // namespace speech
