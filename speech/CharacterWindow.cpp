// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The character's figure in the game window, and its animations.
#include "speech/CharacterWindow.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace speech {

namespace {

constexpr int kTickMs = 40;
constexpr int kBlinkMs = 130;
constexpr int kWaveMs = 1400;
constexpr int kBreathMs = 3200;
// Pixels with any opacity are drawn and take the player's clicks; clear ones
// let them through to the game.
constexpr int kShapeThreshold = 1;

double clamp01(double x) { return x < 0 ? 0 : (x > 1 ? 1 : x); }
double easeOutCubic(double x) { return 1 - std::pow(1 - clamp01(x), 3); }
double easeInQuad(double x) { return clamp01(x) * clamp01(x); }

// The entrance's smoke: puffs around the foot of the figure, in units of the
// figure's width, from the back to the front.
struct Puff {
  double dx, dy, r;
  bool front;
};
// clang-format off
constexpr Puff kPuffs[] = {
    {-0.28, -0.10, 0.17, false}, {0.28, -0.12, 0.18, false}, {0.00, -0.22, 0.20, false},
    {-0.16, 0.02, 0.22, true},   {0.17, 0.01, 0.22, true},   {-0.33, 0.08, 0.14, true},
    {0.33, 0.07, 0.15, true},    {0.00, 0.10, 0.21, true},
};
// clang-format on
constexpr QPointF kSparkles[] = {{-0.34, -0.62}, {0.30, -0.48}, {-0.12, -0.85}, {0.40, -0.80}, {0.05, -0.35}};

// `f` is the figure's box, `centreX` the middle of what is drawn in it.
void drawPuffs(QPainter& p, const QRectF& f, double centreX, double t, bool front) {
  const double grow = 0.2 + 0.8 * easeOutCubic(t / 300.0);
  const double fade = t < 520 ? 1.0 : 1.0 - easeInQuad((t - 520) / 380.0);
  const double lift = -0.10 * f.height() * (t / CharacterWindow::kAppearMs);
  const QPointF base(centreX, f.bottom() - 0.2 * f.height() + lift);
  p.setPen(QPen(QColor(0x9d, 0x90, 0xc4), 1.5));
  for (const Puff& puff : kPuffs) {
    if (puff.front != front) continue;
    const double r = puff.r * f.width() * grow * fade;
    if (r < 0.5) continue;
    const QPointF c = base + QPointF(puff.dx * f.width(), puff.dy * f.width());
    QRadialGradient g(c - QPointF(r * 0.3, r * 0.35), r * 1.3);
    g.setColorAt(0, QColor(0xff, 0xff, 0xff));
    g.setColorAt(1, QColor(0xd9, 0xd0, 0xee));
    p.setBrush(g);
    p.drawEllipse(c, r, r);
  }
}

void drawSparkles(QPainter& p, const QRectF& f, double centreX, double t) {
  if (t < 150 || t > 800) return;
  const QPointF base(centreX, f.bottom());
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xff, 0xd8, 0x4a));
  int i = 0;
  for (const QPointF& s : kSparkles) {
    const double phase = (t - 150) / 650.0 * std::numbers::pi * 2 + i++ * 1.3;
    const double size = 5.5 * std::max(0.0, std::sin(phase)) * (1 - clamp01((t - 650) / 150.0));
    if (size < 0.6) continue;
    const QPointF c = base + QPointF(s.x() * f.width(), s.y() * f.height());
    QPainterPath star;
    star.moveTo(c + QPointF(0, -size));
    star.quadTo(c, c + QPointF(size, 0));
    star.quadTo(c, c + QPointF(0, size));
    star.quadTo(c, c + QPointF(-size, 0));
    star.quadTo(c, c + QPointF(0, -size));
    p.drawPath(star);
  }
}

}  // namespace

CharacterWindow::CharacterWindow(const Figure& figure, QWidget* gameWindow, Timing timing)
    : QWidget(gameWindow),
      figure_(figure),
      timing_(timing),
      born_(timing.clock->now()),
      timer_(timing.clock->makeTimer([this] { tick(); })) {
  // A child of the game window, drawn over its picture by Qt: the transparent
  // parts show the game beneath, and the shape (refresh) lets clicks there
  // through to it. Shown only by appear().
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::OpenHandCursor);
  setObjectName(QStringLiteral("Genie"));
  setAccessibleName(QStringLiteral("Genie"));
  setAccessibleDescription(QStringLiteral("Dr. Zarvo's genie, who speaks his lines"));
  hide();
  // A blink that starts with a step of the breath costs no picture of its own.
  nextBlink_ = nextBreathStep(timing_.random->bounded(1500, 4000) - 1);
}

CharacterWindow::~CharacterWindow() = default;

qint64 CharacterWindow::elapsed() const { return timing_.clock->now() - born_; }

void CharacterWindow::setFrame(QSize frame, const QRect& figureRect) {
  if (frame == size() && figureRect == figureRect_ && shownKey_ >= 0) return;
  figureRect_ = figureRect;
  poseImages_.clear();
  poseRegions_.clear();
  poseChanges_.clear();
  resize(frame);
  refresh(true);
}

QRect CharacterWindow::figureBounds() const {
  auto bounds = [this](Arm arm) {
    Pose pose;
    pose.arm = arm;
    return const_cast<CharacterWindow*>(this)->poseRegion(pose).boundingRect();
  };
  const QRect r = bounds(Arm::Rest) | bounds(Arm::Wave);
  return r.isEmpty() ? figureRect_ : r.translated(figureRect_.topLeft());
}

QPoint CharacterWindow::mouthPoint() const {
  const QPointF m = figure_.mouthPoint();
  return figureRect_.topLeft() + QPoint(qRound(m.x() * figureRect_.width()), qRound(m.y() * figureRect_.height()));
}

void CharacterWindow::appear() {
  if (isVisible()) return;
  appearing_ = true;
  appearStart_ = elapsed();
  refresh(true);
  show();
  raise();
  timer_->start(kTickMs, timing::Timer::Kind::SingleShot);
}

void CharacterWindow::setTalking(bool talking) {
  if (talking && !talking_) nextWave_ = elapsed() + timing_.random->bounded(300, 1200);
  if (!talking) {
    nextWave_ = -1;
    mouthLevel_ = 0;
  }
  talking_ = talking;
  if (isVisible()) tick();
}

void CharacterWindow::setMouthLevel(double level) {
  mouthLevel_ = talking_ ? level : 0;
  const Mouth mouth = mouthLevel_ < 0.12 ? Mouth::Closed : (mouthLevel_ < 0.45 ? Mouth::Small : Mouth::Wide);
  if (mouth == pose_.mouth) return;
  pose_.mouth = mouth;
  refresh(false);
}

bool CharacterWindow::gameWindowSeen() const {
  // Minimised, on another workspace or hidden, the game window is not exposed.
  const QWindow* w = window()->windowHandle();
  return !w || w->isExposed();
}

void CharacterWindow::watchGameWindow() {
  QWindow* w = window()->windowHandle();
  if (!w || w == watched_) return;
  if (watched_) watched_->removeEventFilter(this);
  watched_ = w;
  w->installEventFilter(this);
}

bool CharacterWindow::eventFilter(QObject* watched, QEvent* event) {
  // The life picks up where it paused when the game window is seen again.
  if (watched == watched_ && event->type() == QEvent::Expose && paused_ && isVisible()) {
    QTimer::singleShot(0, this, [this] {
      if (paused_ && isVisible() && gameWindowSeen()) tick();
    });
  }
  return QWidget::eventFilter(watched, event);
}

void CharacterWindow::tick() {
  paused_ = false;
  const qint64 now = elapsed();
  if (appearing_) {
    if (now - appearStart_ < kAppearMs) {
      refresh(true);
      timer_->start(kTickMs, timing::Timer::Kind::SingleShot);
      return;
    }
    appearing_ = false;
    entranceFrame_ = QImage();
    shownKey_ = -1;
    // The blink's picture now rather than at the first blink, which should
    // cost no more than any other.
    Pose blink;
    blink.eyes = Eyes::Closed;
    poseChange(Pose{}, blink);
  }

  advance(now);
  refresh(false);
  if (!isVisible()) return;
  if (!talking_ && !gameWindowSeen()) {
    // Nobody sees the figure: no breaths or blinks until the game window is
    // exposed again (eventFilter).
    paused_ = true;
    return;
  }
  // One shot at a time, set for the next change of the picture: while the
  // figure stands still between breaths and blinks, nothing wakes the program.
  timer_->start(int(std::clamp<qint64>(nextChange(now) - now, 1, kBreathMs)), timing::Timer::Kind::SingleShot);
}

void CharacterWindow::advance(qint64 now) {
  if (blinkEnd_ >= 0 && now >= blinkEnd_) blinkEnd_ = -1;
  if (blinkEnd_ < 0 && now >= nextBlink_) {
    blinkEnd_ = now + kBlinkMs;
    // Now and then a quick second blink.
    nextBlink_ =
        timing_.random->bounded(0, 5) == 0 ? now + 320 : nextBreathStep(now + timing_.random->bounded(2500, 6000) - 1);
  }
  if (waveEnd_ >= 0 && now >= waveEnd_) {
    waveEnd_ = -1;
    nextWave_ = talking_ ? now + timing_.random->bounded(3500, 7000) : -1;
  }
  if (waveEnd_ < 0 && talking_ && nextWave_ >= 0 && now >= nextWave_) waveEnd_ = now + kWaveMs;

  pose_.eyes = blinkEnd_ >= 0 ? Eyes::Closed : Eyes::Open;
  pose_.arm = waveEnd_ >= 0 ? Arm::Wave : Arm::Rest;
  if (!talking_) pose_.mouth = Mouth::Closed;
  // Breathing: the figure sinks by up to 2 pixels and rises again.
  bob_ = qRound(1 + std::sin(2 * std::numbers::pi * double(now % kBreathMs) / kBreathMs));
}

qint64 CharacterWindow::nextBreathStep(qint64 now) {
  // The breath's offset steps where the sine crosses -1/2 and +1/2: at 1/12,
  // 5/12, 7/12 and 11/12 of the breath.
  // Each step is taken at the first whole millisecond past its crossing.
  auto step = [](int twelfths) { return (qint64(kBreathMs) * twelfths + 11) / 12; };
  const qint64 phase = now % kBreathMs;
  for (int twelfths : {1, 5, 7, 11}) {
    const qint64 at = now - phase + step(twelfths);
    if (at > now) return at;
  }
  return now - phase + kBreathMs + step(1);
}

qint64 CharacterWindow::nextChange(qint64 now) const {
  qint64 next = nextBreathStep(now);
  for (qint64 t : {blinkEnd_ >= 0 ? blinkEnd_ : nextBlink_, waveEnd_ >= 0 ? waveEnd_ : (talking_ ? nextWave_ : -1)}) {
    if (t > now && t < next) next = t;
  }
  return next;
}

const QImage& CharacterWindow::poseImage(const Pose& pose) {
  auto it = poseImages_.find(pose.key());
  if (it == poseImages_.end()) {
    it = poseImages_.insert(pose.key(), figure_.render(pose, figureRect_.size(), devicePixelRatioF()));
  }
  return *it;
}

const QRegion& CharacterWindow::poseRegion(const Pose& pose) {
  auto it = poseRegions_.find(pose.key());
  if (it == poseRegions_.end()) it = poseRegions_.insert(pose.key(), opaqueRegion(poseImage(pose), kShapeThreshold));
  return *it;
}

QRegion CharacterWindow::shapeFor(const Pose& pose) {
  // The same for every breath, so that breathing never changes the shape (a
  // new shape costs a repaint of the whole figure and what lies beneath).
  const QRegion& r = poseRegion(pose);
  QRegion shape;
  for (int bob = 0; bob <= 2; ++bob) shape += r.translated(figureRect_.topLeft() + QPoint(0, bob));
  // An empty mask would mean "no mask": keep one pixel of the figure instead.
  return shape.isEmpty() ? QRegion(figureRect_.center().x(), figureRect_.bottom(), 1, 1) : shape;
}

QRect CharacterWindow::poseChange(const Pose& from, const Pose& to) {
  const int key = from.key() * 12 + to.key();
  auto it = poseChanges_.find(key);
  if (it != poseChanges_.end()) return *it;
  // Copies (shared, not deep): a reference into the cache may move as it grows.
  const QImage a = poseImage(from);
  const QImage b = poseImage(to);
  QRect changed(QPoint(0, 0), figureRect_.size());
  if (a.size() == b.size() && a.depth() == 32 && b.depth() == 32) {
    int left = a.width(), right = -1, top = a.height(), bottom = -1;
    for (int y = 0; y < a.height(); ++y) {
      const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
      const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
      for (int x = 0; x < a.width(); ++x) {
        if (ra[x] == rb[x]) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    const qreal dpr = a.devicePixelRatio();
    changed = right < 0
                  ? QRect()
                  : QRectF(left / dpr, top / dpr, (right - left + 1) / dpr, (bottom - top + 1) / dpr).toAlignedRect();
  }
  return *poseChanges_.insert(key, changed);
}

void CharacterWindow::refresh(bool force) {
  if (appearing_) {
    const qreal dpr = devicePixelRatioF();
    entranceFrame_ = QImage(size() * dpr, QImage::Format_ARGB32_Premultiplied);
    entranceFrame_.setDevicePixelRatio(dpr);
    entranceFrame_.fill(Qt::transparent);
    {
      QPainter p(&entranceFrame_);
      p.setRenderHint(QPainter::Antialiasing);
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      drawEntrance(p, elapsed() - appearStart_);
    }
    // The shape is the figure's box, which the smoke never leaves.
    const QRegion box(figureRect_);
    if (mask() != box) setMask(box);
    shownKey_ = -1;
    update(figureRect_);
    return;
  }
  const int key = pose_.key() * 4 + bob_;
  if (!force && key == shownKey_) return;
  // Only what changed is drawn again: a blink or a mouth its own few pixels;
  // a breath, which moves the whole figure by a pixel, the figure's box.
  QRect dirty;
  if (force || shownKey_ < 0)
    dirty = rect();
  else if (bob_ == shownBob_)
    dirty = poseChange(shownPose_, pose_).translated(figureOrigin());
  else
    dirty = (poseRegion(pose_).boundingRect() | poseRegion(shownPose_).boundingRect())
                .translated(figureRect_.topLeft())
                .adjusted(0, qMin(bob_, shownBob_), 0, qMax(bob_, shownBob_));
  shownKey_ = key;
  shownPose_ = pose_;
  shownBob_ = bob_;
  const QRegion shape = shapeFor(pose_);
  if (shape != mask()) setMask(shape);  // repaints what it covers or uncovers
  if (!dirty.isEmpty()) update(dirty);
}

void CharacterWindow::drawEntrance(QPainter& p, qint64 t) {
  const QRectF f = figureRect_;
  const double centreX = figureRect_.left() + poseRegion(Pose{}).boundingRect().center().x();
  p.setClipRect(figureRect_);
  drawPuffs(p, f, centreX, double(t), false);
  // The figure rises out of the smoke, growing as it comes; below the foot of
  // its box it stays hidden.
  const double e = easeOutCubic((t - 120) / 560.0);
  if (e > 0) {
    const double k = 0.45 + 0.55 * e;
    const QSizeF size(f.width() * k, f.height() * k);
    // Grows about the middle of the drawing, which need not be the box's.
    const QPointF foot(centreX, f.bottom() + (1 - e) * 0.55 * f.height());
    const double left = foot.x() - (centreX - f.left()) * k;
    const QRectF target(left, foot.y() - size.height(), size.width(), size.height());
    p.drawImage(target, poseImage(Pose{}));
  }
  drawPuffs(p, f, centreX, double(t), true);
  drawSparkles(p, f, centreX, double(t));
}

void CharacterWindow::paintEvent(QPaintEvent* event) {
  // The game window has drawn what lies beneath: the figure is drawn over it.
  QPainter p(this);
  if (appearing_) {
    p.drawImage(QPoint(0, 0), entranceFrame_);
    return;
  }
  // The region to paint follows the figure's shape, many runs of pixels to a
  // row; the raster engine hands a drawing of many runs to a pool of threads,
  // waking them for every idle frame. Drawn in bands of a few runs each, it
  // stays on this thread.
  const QImage& image = poseImage(pose_);
  const QRect target = pictureRect();
  const QRegion region = event->region() & target;
  if (region.isEmpty()) return;
  const QRect bounds = region.boundingRect();
  std::vector<int> runs(bounds.height());
  for (const QRect& r : region) {
    for (int y = r.top(); y <= r.bottom(); ++y) ++runs[y - bounds.top()];
  }
  const qreal dpr = image.devicePixelRatio();
  auto draw = [&](int top, int rows) {
    const QRect band(bounds.left(), top, bounds.width(), rows);
    const QRectF source(QPointF(band.topLeft() - target.topLeft()) * dpr, QSizeF(band.size()) * dpr);
    p.drawImage(QRectF(band), image, source);
  };
  constexpr int kRunsPerBand = 48;
  int top = bounds.top(), inBand = 0;
  for (int y = bounds.top(); y <= bounds.bottom(); ++y) {
    const int n = runs[y - bounds.top()];
    if (inBand > 0 && inBand + n > kRunsPerBand) {
      draw(top, y - top);
      top = y;
      inBand = 0;
    }
    inBand += n;
  }
  draw(top, bounds.bottom() + 1 - top);
}

void CharacterWindow::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  dragFrom_ = e->position().toPoint();
  setCursor(Qt::ClosedHandCursor);
}

void CharacterWindow::mouseMoveEvent(QMouseEvent* e) {
  if (!dragFrom_ || !parentWidget()) return;
  // Dragged about inside the game window, never out of it.
  const QRect room = parentWidget()->rect();
  QPoint to = mapToParent(e->position().toPoint()) - *dragFrom_;
  to.setX(qMax(room.left(), qMin(to.x(), room.right() + 1 - width())));
  to.setY(qMax(room.top(), qMin(to.y(), room.bottom() + 1 - height())));
  if (to == pos()) return;
  move(to);
  emit dragged();
}

void CharacterWindow::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  dragFrom_.reset();
  setCursor(Qt::OpenHandCursor);
}

void CharacterWindow::showEvent(QShowEvent*) {
  watchGameWindow();
  // Shown again with the game window: the life goes on from now.
  if (!timer_->isActive() && (paused_ || !appearing_)) tick();
}

void CharacterWindow::hideEvent(QHideEvent*) {
  timer_->stop();
  paused_ = true;
}

}  // namespace speech
