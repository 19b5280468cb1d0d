// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The character's floating window and its animations.
#include "speech/CharacterWindow.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace speech {

namespace {

constexpr int kTickMs = 40;
constexpr int kBlinkMs = 130;
constexpr int kWaveMs = 1400;
constexpr int kBreathMs = 3200;
// Pixels with less opacity than this are cut from the window's shape: without
// a compositor they would show darkened.
constexpr int kShapeThreshold = 64;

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
    : QWidget(gameWindow, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                              Qt::NoDropShadowWindowHint),
      figure_(figure),
      timing_(timing),
      born_(timing.clock->now()),
      timer_(timing.clock->makeTimer([this] { tick(); })) {
  // Smooth edges where a compositor blends them; the shape (set in refresh)
  // keeps the transparent parts from showing black where none does, and lets
  // clicks there through to the game.
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::OpenHandCursor);
  setWindowTitle(QStringLiteral("Genie"));
  // A blink that starts with a step of the breath costs no picture of its own.
  nextBlink_ = nextBreathStep(timing_.random->bounded(1500, 4000) - 1);
}

CharacterWindow::~CharacterWindow() = default;

qint64 CharacterWindow::elapsed() const { return timing_.clock->now() - born_; }

void CharacterWindow::setFrame(QSize frame, const QRect& figureRect) {
  if (frame == size() && figureRect == figureRect_ && shownKey_ >= 0) return;
  takeLifeBack();
  figureRect_ = figureRect;
  poseImages_.clear();
  poseRegions_.clear();
  poseChanges_.clear();
  resize(frame);
  if (server_) {
    server_->forget();
    server_->resize(frame);
  }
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
  useServerPictures();  // once show() has made the native window
  // Each breath moves the figure over the game window: where the server can
  // keep the pixels it covers, it puts them back itself.
  if (parentWidget()) ServerPictures::keepCoveredPixels(parentWidget()->window());
  raise();
  timer_->start(kTickMs, ClockTimer::Kind::SingleShot);
}

void CharacterWindow::setTalking(bool talking) {
  takeLifeBack();
  if (talking && !talking_) nextWave_ = elapsed() + timing_.random->bounded(300, 1200);
  if (!talking) {
    nextWave_ = -1;
    mouthLevel_ = 0;
  }
  talking_ = talking;
  tick();
}

void CharacterWindow::setMouthLevel(double level) {
  mouthLevel_ = talking_ ? level : 0;
  const Mouth mouth = mouthLevel_ < 0.12 ? Mouth::Closed : (mouthLevel_ < 0.45 ? Mouth::Small : Mouth::Wide);
  if (mouth == pose_.mouth) return;
  takeLifeBack();
  pose_.mouth = mouth;
  refresh(false);
}

void CharacterWindow::tick() {
  takeLifeBack();
  const qint64 now = elapsed();
  if (appearing_) {
    if (now - appearStart_ < kAppearMs) {
      refresh(true);
      timer_->start(kTickMs, ClockTimer::Kind::SingleShot);
      return;
    }
    appearing_ = false;
    entranceFrame_ = QImage();
    shownKey_ = -1;
    // The blink's picture now rather than at the first blink, which should
    // cost no more than any other.
    Pose blink;
    blink.eyes = Eyes::Closed;
    poseRegion(blink);
    poseChange(Pose{}, blink);
    storeOnServer(blink);
  }

  advance(now);
  refresh(false);
  if (!isVisible()) return;
  if (canLiveOnServer() && liveOnServer(now)) return;
  // One shot at a time, set for the next change of the picture: while the
  // figure stands still between breaths and blinks, nothing wakes the program.
  timer_->start(int(std::clamp<qint64>(nextChange(now) - now, 1, kBreathMs)), ClockTimer::Kind::SingleShot);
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

bool CharacterWindow::canLiveOnServer() const {
  // Only on the real clock: the server keeps the time of the changes on its own.
  return server_ && isVisible() && !appearing_ && !talking_ && waveEnd_ < 0 && timing_.clock == &systemClock();
}

CharacterWindow::Life CharacterWindow::life() const {
  return {pose_, bob_, nextBlink_, blinkEnd_, shownKey_, shownPose_, shownBob_};
}

void CharacterWindow::setLife(const Life& l) {
  pose_ = l.pose;
  bob_ = l.bob;
  nextBlink_ = l.nextBlink;
  blinkEnd_ = l.blinkEnd;
  shownKey_ = l.shownKey;
  shownPose_ = l.shownPose;
  shownBob_ = l.shownBob;
}

bool CharacterWindow::liveOnServer(qint64 now) {
  // The idle figure's breaths and blinks for the next while, worked out now
  // and handed to the server, which makes each at its time: the program itself
  // sleeps until they run out or something else happens to the figure.
  lifeStart_ = life();
  lifeAfter_.clear();
  std::vector<ServerPictures::Change> changes;
  std::vector<QRegion> shapes;
  QRegion shapeNow = mask();
  for (std::size_t i = 0; i < 4 * ServerPictures::kMaxChanges && changes.size() < ServerPictures::kMaxChanges; ++i) {
    now = nextChange(now);
    advance(now);
    const Frame f = frame(false);
    if (f.dirty.isEmpty() && f.shape == shapeNow) continue;
    ServerPictures::Change c;
    c.at = born_ + now;
    c.key = pose_.key();
    c.origin = figureOrigin();
    c.part = inFigure(f.dirty);
    c.area = f.dirty;
    if (f.shape != shapeNow) {
      auto known = std::find(shapes.begin(), shapes.end(), f.shape);
      c.shape = int(known - shapes.begin());
      if (known == shapes.end()) shapes.push_back(f.shape);
      shapeNow = f.shape;
    }
    storeOnServer(pose_);
    changes.push_back(c);
    lifeAfter_.push_back(life());
  }
  setLife(lifeStart_);
  if (!server_->play(changes, shapes, *timing_.clock)) {
    lifeAfter_.clear();
    return false;
  }
  // Once the last change is made, the program takes over again (and hands the
  // server the next while).
  timer_->start(int(std::clamp<qint64>(changes.back().at - born_ - elapsed() + 1, 1, std::numeric_limits<int>::max())),
                ClockTimer::Kind::SingleShot);
  return true;
}

void CharacterWindow::takeLifeBack() {
  if (!server_ || !server_->isPlaying()) return;
  const std::size_t made = server_->stop();
  setLife(made > 0 ? lifeAfter_[made - 1] : lifeStart_);
  lifeAfter_.clear();
  // What the server shows now is Qt's shape too.
  const QRegion shape = frame(true).shape;
  if (shape != mask()) setMask(shape);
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

QRect CharacterWindow::inFigure(const QRect& area) const {
  return area.translated(-figureOrigin()) & QRect(QPoint(0, 0), figureRect_.size());
}

QRegion CharacterWindow::shapeOf(const QRegion& opaque) const {
  // An empty mask would mean "no mask": keep one pixel of the figure instead.
  return opaque.isEmpty() ? QRegion(figureRect_.center().x(), figureRect_.bottom(), 1, 1) : opaque;
}

CharacterWindow::Frame CharacterWindow::frame(bool force) {
  Frame f;
  const int key = frameKey();
  const QPoint origin = figureOrigin();
  f.shape = shapeOf(poseRegion(pose_).translated(origin));
  // Only what changed is drawn again, and only what the shape lets show
  // matters: a blink or a mouth redraws its own few pixels; a breath, which
  // moves the whole figure, what the new shape covers.
  if (!force && key == shownKey_)
    f.dirty = QRect();
  else if (!force && shownKey_ >= 0)
    f.dirty = bob_ == shownBob_ ? poseChange(shownPose_, pose_).translated(origin) : f.shape.boundingRect();
  else
    f.dirty = rect();
  shownKey_ = key;
  shownPose_ = pose_;
  shownBob_ = bob_;
  return f;
}

void CharacterWindow::refresh(bool force) {
  QRegion shape;
  QRect dirty = rect();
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
    shape = shapeOf(opaqueRegion(entranceFrame_, kShapeThreshold));
    shownKey_ = -1;
  } else {
    if (!force && frameKey() == shownKey_) return;
    Frame f = frame(force);
    shape = f.shape;
    dirty = f.dirty;
  }
  if (server_) useServerPictures();  // anew if Qt has made the window again
  const bool onServer = server_ && isVisible();
  // Drawn before the shape changes: the server paints what the new shape
  // uncovers from what the window is to show.
  if (onServer && !dirty.isEmpty()) drawOnServer(dirty);
  if (shape != mask()) setMask(shape);
  if (dirty.isEmpty()) return;
  if (!server_) {
    update(dirty);
  } else if (onServer) {
    server_->show(dirty);
    server_->flush();
  }
}

void CharacterWindow::useServerPictures() {
  if (server_ && server_->stillFor(this)) return;
  takeLifeBack();
  server_.reset();  // gives the window back to Qt
  server_ = ServerPictures::forWindow(this);
  // Qt neither paints this window nor keeps a picture of it: the server does.
  setAttribute(Qt::WA_PaintOnScreen, server_ != nullptr);
}

void CharacterWindow::drawOnServer(const QRect& dirty) {
  if (appearing_) {
    server_->put(entranceFrame_, dirty);
  } else {
    storeOnServer(pose_);
    server_->draw(pose_.key(), figureOrigin(), inFigure(dirty));
  }
}

void CharacterWindow::storeOnServer(const Pose& pose) {
  if (server_ && !server_->has(pose.key())) server_->store(pose.key(), poseImage(pose));
}

QPaintEngine* CharacterWindow::paintEngine() const { return server_ ? nullptr : QWidget::paintEngine(); }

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
  if (server_) {  // shown again after being hidden (the server paints other exposures itself)
    takeLifeBack();
    drawOnServer(event->rect());
    server_->show(event->rect());
    server_->flush();
    return;
  }
  QPainter p(this);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.fillRect(rect(), Qt::transparent);
  if (appearing_) {
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.drawImage(QPoint(0, 0), entranceFrame_);
    return;
  }
  // The region to paint follows the window's shape, many runs of pixels to a
  // row; the raster engine hands a drawing of many runs to a pool of threads,
  // waking them for every idle frame. Drawn in bands of a few runs each (the
  // picture is premultiplied and the window clear: copying it is drawing it
  // over), it stays on this thread.
  const QImage& image = poseImage(pose_);
  const QRect target(figureOrigin(), figureRect_.size());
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
  dragFrom_ = e->globalPosition().toPoint() - pos();
  setCursor(Qt::ClosedHandCursor);
}

void CharacterWindow::mouseMoveEvent(QMouseEvent* e) {
  if (!dragFrom_) return;
  move(e->globalPosition().toPoint() - *dragFrom_);
  emit dragged();
}

void CharacterWindow::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  dragFrom_.reset();
  setCursor(Qt::OpenHandCursor);
}

void CharacterWindow::hideEvent(QHideEvent*) {
  takeLifeBack();
  timer_->stop();
}

}  // namespace speech
