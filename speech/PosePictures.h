// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The figure's pictures, one per pose, made once for the figure's box and
// kept, with what the window needs of them: the shape that takes clicks and
// where two poses differ.
#pragma once

#include <QHash>
#include <QImage>
#include <QRect>
#include <QRegion>

#include "speech/Figure.h"

class QPainter;
class QWidget;

namespace speech {

class PosePictures {
 public:
  // Drawn at the device pixel ratio `owner` has when a picture is first needed.
  PosePictures(const Figure& figure, const QWidget& owner);

  const Figure& figure() const { return figure_; }

  // The figure's box in the owner; a new one drops every picture kept.
  void setBox(const QRect& box);
  const QRect& box() const { return box_; }

  const QImage& image(const Pose& pose) const;
  // What the pose covers, in the box's coordinates.
  const QRegion& region(const Pose& pose) const;
  // Where the pictures of two poses differ, in the box's coordinates.
  QRect change(const Pose& from, const Pose& to) const;
  // What takes clicks, in the owner's coordinates: the pose at any breath.
  QRegion shape(const Pose& pose) const;

 private:
  Figure figure_;
  const QWidget& owner_;
  QRect box_;
  mutable QHash<int, QImage> images_;
  mutable QHash<int, QRegion> regions_;
  mutable QHash<int, QRect> changes_;
};

// Draws the part of `image` placed at `target` that lies in `region`, in
// bands of a few runs of pixels each.
void drawInBands(QPainter& p, const QImage& image, const QRect& target, const QRegion& region);

}  // namespace speech
