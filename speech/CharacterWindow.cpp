// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The character's figure in the game window: the widget, its timer and what
// it shows when, and dragging it about.
#include "speech/CharacterWindow.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWindow>
#include <algorithm>

namespace speech {

namespace {
constexpr int kTickMs = 40;
}  // namespace

CharacterWindow::CharacterWindow(const Figure& figure, QWidget* gameWindow, Timing timing)
    : QWidget(gameWindow),
      pictures_(figure, *this),
      timing_(timing),
      idle_(*timing.random),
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
}

CharacterWindow::~CharacterWindow() = default;

qint64 CharacterWindow::elapsed() const { return timing_.clock->now() - born_; }

void CharacterWindow::setFrame(QSize frame, const QRect& figureRect) {
  if (frame == size() && figureRect == pictures_.box() && shownKey_ >= 0) return;
  pictures_.setBox(figureRect);
  resize(frame);
  refresh(true);
}

QRect CharacterWindow::figureBounds() const {
  auto bounds = [this](Arm arm) {
    Pose pose;
    pose.arm = arm;
    return pictures_.region(pose).boundingRect();
  };
  const QRect r = bounds(Arm::Rest) | bounds(Arm::Wave);
  return r.isEmpty() ? figureRect() : r.translated(figureRect().topLeft());
}

QPoint CharacterWindow::mouthPoint() const {
  const QPointF m = pictures_.figure().mouthPoint();
  const QRect box = figureRect();
  return box.topLeft() + QPoint(qRound(m.x() * box.width()), qRound(m.y() * box.height()));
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
  idle_.setTalking(talking, elapsed());
  if (!talking) mouthLevel_ = 0;
  if (isVisible()) tick();
}

void CharacterWindow::setMouthLevel(double level) {
  mouthLevel_ = idle_.talking() ? level : 0;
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
    pictures_.change(Pose{}, blink);
  }

  advance(now);
  refresh(false);
  if (!isVisible()) return;
  if (!idle_.talking() && !gameWindowSeen()) {
    // Nobody sees the figure: no breaths or blinks until the game window is
    // exposed again (eventFilter).
    paused_ = true;
    return;
  }
  // One shot at a time, set for the next change of the picture: while the
  // figure stands still between breaths and blinks, nothing wakes the program.
  timer_->start(int(std::clamp<qint64>(idle_.nextChange(now) - now, 1, IdleSchedule::kBreathMs)),
                timing::Timer::Kind::SingleShot);
}

void CharacterWindow::advance(qint64 now) {
  const IdleSchedule::Look look = idle_.advance(now);
  pose_.eyes = look.eyes;
  pose_.arm = look.arm;
  if (!idle_.talking()) pose_.mouth = Mouth::Closed;
  bob_ = look.bob;
}

void CharacterWindow::refresh(bool force) {
  const QRect box = figureRect();
  if (appearing_) {
    const double centreX = box.left() + pictures_.region(Pose{}).boundingRect().center().x();
    entranceFrame_ =
        entranceFrame(size(), devicePixelRatioF(), box, centreX, pictures_.image(Pose{}), elapsed() - appearStart_);
    // The shape is the figure's box, which the smoke never leaves.
    const QRegion boxRegion(box);
    if (mask() != boxRegion) setMask(boxRegion);
    shownKey_ = -1;
    update(box);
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
    dirty = pictures_.change(shownPose_, pose_).translated(figureOrigin());
  else
    dirty = (pictures_.region(pose_).boundingRect() | pictures_.region(shownPose_).boundingRect())
                .translated(box.topLeft())
                .adjusted(0, qMin(bob_, shownBob_), 0, qMax(bob_, shownBob_));
  shownKey_ = key;
  shownPose_ = pose_;
  shownBob_ = bob_;
  const QRegion shape = pictures_.shape(pose_);
  if (shape != mask()) setMask(shape);  // repaints what it covers or uncovers
  if (!dirty.isEmpty()) update(dirty);
}

void CharacterWindow::paintEvent(QPaintEvent* event) {
  // The game window has drawn what lies beneath: the figure is drawn over it.
  QPainter p(this);
  if (appearing_) {
    p.drawImage(QPoint(0, 0), entranceFrame_);
    return;
  }
  const QImage& image = pictures_.image(pose_);
  const QRect target = pictureRect();
  drawInBands(p, image, target, event->region() & target);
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
