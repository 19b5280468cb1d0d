// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The character's own window: a frameless, shaped, floating window that draws
// the figure, brings it in out of a puff of smoke, lets it blink, breathe, talk
// and wave, and lets the player drag it about.
#pragma once

#include <QHash>
#include <QImage>
#include <QRegion>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "speech/Figure.h"
#include "speech/ServerPictures.h"
#include "speech/Timing.h"

namespace speech {

class CharacterWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kAppearMs = 900;

  // `gameWindow` is the parent: the character closes with it and never keeps
  // the program running on its own. The animations run on `timing`'s clock
  // and draw their pauses from its random source.
  CharacterWindow(const Figure& figure, QWidget* gameWindow, Timing timing = {});
  ~CharacterWindow() override;

  // The window's size and where the figure's drawing lies in it.
  void setFrame(QSize frame, const QRect& figureRect);
  QRect figureRect() const { return figureRect_; }

  // The part of the window the figure can cover when at rest, arm waving or
  // not (window coordinates), and where its mouth is.
  QRect figureBounds() const;
  QPoint mouthPoint() const;

  // Shows the window with its entrance; does nothing when already shown.
  void appear();
  bool isAppearing() const { return appearing_; }

  void setTalking(bool talking);
  void setMouthLevel(double level);  // 0..1; picks a closed, small or wide mouth

  // The pose last drawn by the program; while the idle figure's life plays on
  // the X server (see liveOnServer), the one it had when that began.
  Pose pose() const { return pose_; }

 signals:
  void dragged();  // the player moved the window

 protected:
  QPaintEngine* paintEngine() const override;
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void hideEvent(QHideEvent*) override;

 private:
  void tick();
  void advance(qint64 now);                  // the pose and breath at `now`
  qint64 elapsed() const;                    // since the window was made
  qint64 nextChange(qint64 now) const;       // when the idle picture next changes
  static qint64 nextBreathStep(qint64 now);  // the first after `now`
  void refresh(bool force);
  QPoint figureOrigin() const { return figureRect_.topLeft() + QPoint(0, bob_); }  // the picture's, with the breath
  QRect inFigure(const QRect& area) const;                 // `area` of the window in the picture's coordinates
  int frameKey() const { return pose_.key() * 4 + bob_; }  // the picture for the pose and breath
  // The window's shape for the pose and breath, and what of it to draw again
  // since the picture last shown, which it becomes.
  struct Frame {
    QRegion shape;
    QRect dirty;
  };
  Frame frame(bool force);
  QRegion shapeOf(const QRegion& opaque) const;  // the window's shape for what is opaque

  // The idle figure's life, played by the X server (ServerPictures::play)
  // while the program sleeps; takeLifeBack stops it and picks up where
  // it was, before anything else is done to the figure.
  struct Life {
    Pose pose;
    int bob;
    qint64 nextBlink, blinkEnd;
    int shownKey;
    Pose shownPose;
    int shownBob;
  };
  Life life() const;
  void setLife(const Life& life);
  bool canLiveOnServer() const;
  bool liveOnServer(qint64 now);
  void takeLifeBack();
  const QImage& poseImage(const Pose& pose);
  const QRegion& poseRegion(const Pose& pose);
  QRect poseChange(const Pose& from, const Pose& to);  // where their pictures differ, in the figure's box
  void drawEntrance(QPainter& p, qint64 t);
  void useServerPictures();
  void drawOnServer(const QRect& dirty);  // into what the window shows, not yet shown
  void storeOnServer(const Pose& pose);   // its picture, unless the server has it

  Figure figure_;
  QRect figureRect_;
  QHash<int, QImage> poseImages_;
  QHash<int, QRegion> poseRegions_;
  QHash<int, QRect> poseChanges_;
  // On X11 the window's pictures are drawn by the server, from copies of the
  // poses kept there (see paintEngine); elsewhere, null, and Qt paints it.
  std::unique_ptr<ServerPictures> server_;

  Timing timing_;
  qint64 born_ = 0;
  std::unique_ptr<ClockTimer> timer_;
  bool appearing_ = false;
  qint64 appearStart_ = 0;
  QImage entranceFrame_;

  Pose pose_;
  int bob_ = 0;
  int shownKey_ = -1;  // pose and bob last drawn
  Pose shownPose_;
  int shownBob_ = 0;
  bool talking_ = false;
  double mouthLevel_ = 0;
  qint64 nextBlink_ = 0, blinkEnd_ = -1;
  qint64 nextWave_ = -1, waveEnd_ = -1;

  std::optional<QPoint> dragFrom_;

  Life lifeStart_{};
  std::vector<Life> lifeAfter_;  // after each change the server makes
};

}  // namespace speech
