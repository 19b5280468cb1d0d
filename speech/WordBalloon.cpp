// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The word balloon beside the speaking character.
#include "speech/WordBalloon.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "speech/AccessibleText.h"
#include "speech/CharacterFile.h"

namespace speech {

namespace {

// Corner radius of the bubble. placeBalloon also uses it to keep the tail off the rounded corners,
// and shape() uses it to set the tail's base inside the body.
constexpr qreal kRadius = 9;
// Pen width of the outline. shape() insets the path by half of it so the whole stroke falls inside
// the widget.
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
  // Every line gets the full width, but the size reports the widest line's natural width. A short
  // text therefore gets a narrow bubble, and the height is the sum of all line heights.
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

// A screen reader finds the balloon as a label whose text is what is being
// said: all of it at once, also the words not yet heard.
QAccessibleInterface* balloonAccessible(const QString&, QObject* object) {
  // Returns null for any other object, so other factories or Qt's default handle it. The lambda
  // reads text() each time it is called, so the label always gives the current text.
  auto* balloon = qobject_cast<WordBalloon*>(object);
  if (!balloon) return nullptr;
  return new ReadOnlyTextAccessible(balloon, QAccessible::StaticText, [balloon] { return balloon->text(); });
}

}  // namespace

BalloonPlacement placeBalloon(const QRect& figure, QPoint mouth, QSize body, const QRect& room,
                              const std::vector<QRect>& keepClear) {
  // The tail's width is added to the bubble's. For example, with figure (100,20,150,220), right()
  // is 249, so rightX is 249+1+2 = 252; a 200-wide body gives w = 214, which fits when 465 <=
  // room.right().
  const int w = body.width() + WordBalloon::kTail;
  const int h = body.height();
  const int rightX = figure.right() + 1 + WordBalloon::kGap;
  const int leftX = figure.left() - WordBalloon::kGap - w;
  const bool fitsRight = rightX + w - 1 <= room.right();
  const bool fitsLeft = leftX >= room.left();
  bool right;
  if (fitsRight) {
    right = true;
  } else if (fitsLeft) {
    right = false;
  } else {
    // When neither side fits, the side with more free room wins; a tie goes to the right.
    right = room.right() - figure.right() >= figure.left() - room.left();
  }
  // Keeps the balloon inside the room. When w is wider than the room, qMax wins and the balloon
  // sits at the room's left edge.
  auto clampX = [&](int x) { return qMax(room.left(), qMin(x, room.right() + 1 - w)); };
  auto clampY = [&](int y) { return qMax(room.top(), qMin(y, room.bottom() + 1 - h)); };

  // The first choice, then the places beside and above or below each thing
  // to keep clear: the nearest of these that covers none of them.
  const QPoint first(clampX(right ? rightX : leftX), clampY(mouth.y() - 18));
  // The candidates are every pair of these xs and ys: the first choice, the figure's other side,
  // and positions flush against each side of each keep-clear rectangle.
  std::vector<int> xs{first.x(), clampX(right ? leftX : rightX)};
  std::vector<int> ys{first.y()};
  for (const QRect& k : keepClear) {
    xs.push_back(clampX(k.left() - w));
    xs.push_back(clampX(k.right() + 1));
    ys.push_back(clampY(k.top() - h));
    ys.push_back(clampY(k.bottom() + 1));
  }
  QPoint at = first;
  // If every candidate overlaps something, `at` stays at the first choice.
  int best = -1;
  for (int x : xs) {
    for (int y : ys) {
      const QRect r(x, y, w, h);
      if (std::any_of(keepClear.begin(), keepClear.end(), [&](const QRect& k) { return k.intersects(r); })) continue;
      // The cost is the Manhattan distance from the first choice. Because the comparison is
      // strict, the earliest candidate wins a tie, and the first choice itself (cost 0) wins
      // whenever it is clear.
      const int cost = qAbs(x - first.x()) + qAbs(y - first.y());
      if (best < 0 || cost < best) {
        best = cost;
        at = QPoint(x, y);
      }
    }
  }

  // These bounds keep the tail 16 px from the top and bottom. For h = 40 the range is 16..24; for
  // h = 20 both bounds collapse to 10, the middle. A mouth above the balloon pins the tail at
  // `lo`.
  const int lo = qMin(int(kRadius) + 7, h / 2);
  const int hi = qMax(h - int(kRadius) - 7, h / 2);
  const int tailY = qBound(lo, mouth.y() - at.y(), hi);
  // The tail points left when the balloon's centre is at or right of the figure's centre.
  const bool tailLeft = at.x() + w / 2 >= figure.center().x();
  return {QRect(at, QSize(w, h)), tailLeft, tailY};
}

WordBalloon::WordBalloon(QWidget* gameWindow) : QWidget(gameWindow) {
  // Being a function-local static, the factory is installed once per process, when the first
  // balloon is built.
  static const bool factoryInstalled = (QAccessible::installFactory(balloonAccessible), true);
  (void)factoryInstalled;
  // Drawn by Qt over the game window; clicks go through it to the game.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // No background is filled, so everything outside the drawn shape shows the game window.
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  setObjectName(QStringLiteral("Word balloon"));
  setAccessibleDescription(QStringLiteral("What Dr. Zarvo says"));
  // The balloon stays hidden until textStarted has something to show.
  hide();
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
  // With no text there is nothing to place; the next textStarted lays the balloon out with these
  // settings.
  if (!segments_.empty()) relayout();
}

void WordBalloon::setAnchor(const QRect& figure, QPoint mouth) {
  figure_ = figure;
  mouth_ = mouth;
  if (!segments_.empty()) relayout();
}

void WordBalloon::setKeepClear(const QList<QWidget*>& widgets) {
  // QPointer skips widgets already deleted, so filters are removed only from live ones. Each entry
  // in `widgets` is dereferenced, so it must not be null.
  for (const QPointer<QWidget>& w : std::as_const(keepClear_)) {
    if (w) w->removeEventFilter(this);
  }
  keepClear_.clear();
  for (QWidget* w : widgets) {
    keepClear_.push_back(w);
    w->installEventFilter(this);
  }
  if (!segments_.empty()) relayout();
}

bool WordBalloon::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
      // The base class's result is returned, so the watched widget's events are never swallowed.
      if (!segments_.empty() && watched->isWidgetType()) relayout();
      break;
    default: break;
  }
  return QWidget::eventFilter(watched, event);
}

void WordBalloon::textStarted(int id, const QString& spoken) {
  // Line breaks and tabs are blanks here; positions in the text stay as they are.
  QString text = spoken;
  // Spaces are swapped one for one, so the positions in later wordReached calls still index this
  // text.
  for (QChar& c : text) {
    if (c.isSpace()) c = QLatin1Char(' ');
  }
  const QString shown = text.trimmed();
  // A blank text adds no segment, so its later word and finish events find no matching id.
  if (shown.isEmpty()) return;
  const QString before = this->text();
  // After speech has ended, or once the balloon is hidden (for example by playerAnswered), a new
  // text starts a fresh balloon.
  if (!speaking_ || !isVisible()) segments_.clear();
  // `lead` counts the blanks trimmed from the front. For "  Hi there" it is 2, because every blank
  // is now ' ' and the first non-blank first occurs at index 2.
  segments_.push_back({id, shown, 0, int(text.indexOf(shown.front()))});
  if (segments_.size() > 1) {
    QTextLayout layout;
    layOut(layout, joined(nullptr), font_, textWidth_);
    // When the joined text runs past kMaxLines, only the new segment is kept. Since kMaxLines is
    // below kVisibleLines, a single long text can still scroll.
    if (layout.lineCount() > kMaxLines) segments_.erase(segments_.begin(), segments_.end() - 1);
  }
  speaking_ = true;
  relayout();
  show();
  raise();
  // Screen readers are told the change from the old joined text to the new one.
  announceTextChange(this, before, this->text());
}

void WordBalloon::wordReached(int id, int position, int length) {
  for (Segment& s : segments_) {
    if (s.id != id) continue;
    // Show the word with what sticks to it ("word," or "it?").
    int end = position + length - s.lead;
    while (end > 0 && end < s.text.size() && !s.text[end].isSpace()) ++end;
    // The lower bound stops `shown` from ever going backwards after skipped or out-of-order words,
    // and the upper bound caps it at the text's length.
    s.shown = qBound(s.shown, end, int(s.text.size()));
    update();
  }
}

void WordBalloon::textFinished(int id) {
  for (Segment& s : segments_) {
    // Finishing a text reveals all of it, even when word events were skipped.
    if (s.id == id) s.shown = int(s.text.size());
  }
  update();
}

void WordBalloon::speechEnded() {
  // Clearing this lets playerAnswered hide the balloon and makes the next textStarted begin a new
  // one.
  speaking_ = false;
  for (Segment& s : segments_) s.shown = int(s.text.size());
  update();
}

void WordBalloon::playerAnswered() {
  // While speech is going on, the balloon stays.
  if (speaking_) return;
  const QString before = text();
  hide();
  segments_.clear();
  announceTextChange(this, before, QString());
}

// Segments are joined by single spaces. Earlier segments count as fully shown; the last counts its
// own shown part, or nothing (not even the joining space) while that part is 0. For "Hello." plus
// "How are you?" with 3 shown, shownChars is 7+3 = 10, giving "Hello. How".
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
  // The line holding the last shown character becomes the bottom visible line. For example, with
  // 12 lines and that line at 10, the top is 10-9+1 = 2, and it is clamped to at most 12-9 = 3.
  const int current = layout.lineForTextPosition(qMax(0, shown - 1)).lineNumber();
  return qBound(0, current - kVisibleLines + 1, lines - kVisibleLines);
}

void WordBalloon::relayout() {
  QTextLayout layout;
  QSizeF textSize = layOut(layout, joined(nullptr), font_, textWidth_);
  if (layout.lineCount() > kVisibleLines) textSize.setHeight(layout.lineAt(kVisibleLines).y());
  const QSize body(int(std::ceil(textSize.width())) + 2 * kPadX, int(std::ceil(textSize.height())) + 2 * kPadY);
  // Without a parent, the room is twice the body's size, anchored at the origin.
  const QRect room = parentWidget() ? parentWidget()->rect() : QRect(QPoint(0, 0), body * 2);
  std::vector<QRect> keepClear;
  for (const QPointer<QWidget>& w : std::as_const(keepClear_)) {
    // Only keep-clear widgets that are still alive and visible within the game window count,
    // mapped into its coordinates.
    if (w && parentWidget() && w->isVisibleTo(parentWidget()))
      keepClear.push_back(QRect(w->mapTo(parentWidget(), QPoint(0, 0)), w->size()));
  }
  placed_ = placeBalloon(figure_, mouth_, body, room, keepClear);
  setGeometry(placed_.rect);
  update();
}

QPainterPath WordBalloon::shape() const {
  const QSizeF size = placed_.rect.size();
  const qreal in = kBorder / 2;
  // The body leaves a kTail-wide strip free on the tail's side, so the tail has room to reach the
  // edge.
  QRectF body = placed_.tailLeft ? QRectF(kTail, 0, size.width() - kTail, size.height())
                                 : QRectF(0, 0, size.width() - kTail, size.height());
  body.adjust(in, in, -in, -in);
  QPainterPath path;
  path.addRoundedRect(body, kRadius, kRadius);
  // The tail: a curved wedge from the bubble's side to a point towards the mouth.
  const qreal y = placed_.tailY;
  QPainterPath tail;
  if (placed_.tailLeft) {
    // The wedge's base sits inside the body and its tip at the widget's edge, 4 px below tailY;
    // two quadratic curves give it a curved outline.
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
  // Uniting and simplifying leaves a single outline, so the pen draws no seam where the tail meets
  // the body.
  return path.united(tail).simplified();
}

void WordBalloon::paintEvent(QPaintEvent*) {
  // Before the first text there is no placement to draw.
  if (segments_.empty()) return;
  // Over what the game window has drawn beneath.
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(border_, kBorder));
  p.setBrush(fill_);
  p.drawPath(shape());

  int shown = 0;
  const QString all = joined(&shown);
  QTextLayout layout;
  layOut(layout, all, font_, textWidth_);
  p.setPen(ink_);
  const QPointF origin((placed_.tailLeft ? kTail : 0) + kPadX, kPadY);
  // Vertical padding clips lines scrolled above or below the view.
  p.setClipRect(QRectF(origin.x(), origin.y(), width(), height() - 2 * kPadY));
  // The text is shifted up by the top line's y to follow the words being spoken.
  const QPointF at = origin - QPointF(0, layout.lineAt(topLine()).y());
  // Only what has been heard is drawn: whole lines, then the heard part of
  // the line being spoken, cut off after its last word.
  for (int i = 0; i < layout.lineCount(); ++i) {
    const QTextLine line = layout.lineAt(i);
    // Lines starting at or after `shown` are unheard, and so are all lines after them.
    if (line.textStart() >= shown) break;
    if (line.textStart() + line.textLength() <= shown) {
      line.draw(&p, at);
      continue;
    }
    p.save();
    // The clip ends at the x of `shown`. Since wordReached moves `shown` to the next blank, the
    // cut falls just after a word and anything stuck to it.
    p.setClipRect(QRectF(at + line.position(), QSizeF(line.cursorToX(shown), line.height())), Qt::IntersectClip);
    line.draw(&p, at);
    p.restore();
  }
}

}  // namespace speech
