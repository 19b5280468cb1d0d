// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The character's figure: a see-through child widget of the game window that
// draws the figure from pictures kept per pose (PosePictures), brings it in out
// of a puff of smoke (Entrance), lets it blink, breathe, talk and wave
// (IdleSchedule), and lets the player drag it about inside the game window.
#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include "speech/Entrance.h"
#include "speech/Figure.h"
#include "speech/IdleSchedule.h"
#include "speech/PosePictures.h"
#include "speech/Timing.h"
#include "timing/Clock.h"

class QWindow;

namespace speech {

class CharacterWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kAppearMs = kEntranceMs;

  // `gameWindow` is the parent: the figure is drawn inside it, moves, hides
  // and closes with it. The animations run on `timing`'s clock and draw their
  // pauses from its random source.
  CharacterWindow(const Figure& figure, QWidget* gameWindow, Timing timing = {});
  ~CharacterWindow() override;

  // The widget's size and where the figure's drawing lies in it.
  void setFrame(QSize frame, const QRect& figureRect);
  QRect figureRect() const { return pictures_.box(); }

  // The part of the widget the figure can cover when at rest, arm waving or
  // not (widget coordinates), and where its mouth is.
  QRect figureBounds() const;
  QPoint mouthPoint() const;

  // Shows the figure with its entrance; does nothing when already shown.
  void appear();
  bool isAppearing() const { return appearing_; }

  void setTalking(bool talking);
  void setMouthLevel(double level);  // 0..1; picks a closed, small or wide mouth

  Pose pose() const { return pose_; }
  int breath() const { return bob_; }  // how far the figure has sunk, 0..2 pixels
  // Whether the idle life is waiting for the game window to be seen again
  // (minimised, hidden, or on another workspace).
  bool isPaused() const { return paused_; }

 signals:
  void dragged();  // the player moved the figure

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void showEvent(QShowEvent*) override;
  void hideEvent(QHideEvent*) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void tick();
  void advance(qint64 now);     // the pose and breath at `now`
  qint64 elapsed() const;       // since the widget was made
  bool gameWindowSeen() const;  // the game window is on the screen
  void watchGameWindow();
  void refresh(bool force);
  QPoint figureOrigin() const { return figureRect().topLeft() + QPoint(0, bob_); }  // the picture's, with the breath
  QRect pictureRect() const { return QRect(figureOrigin(), figureRect().size()); }

  PosePictures pictures_;
  Timing timing_;
  IdleSchedule idle_;
  qint64 born_ = 0;
  std::unique_ptr<timing::Timer> timer_;
  bool appearing_ = false;
  qint64 appearStart_ = 0;
  QImage entranceFrame_;
  bool paused_ = false;
  QPointer<QWindow> watched_;  // the game window's native window, for its exposure

  Pose pose_;
  int bob_ = 0;
  int shownKey_ = -1;  // pose and breath last drawn
  Pose shownPose_;
  int shownBob_ = 0;
  double mouthLevel_ = 0;

  std::optional<QPoint> dragFrom_;
};

}  // namespace speech
