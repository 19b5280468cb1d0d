// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The character's drawing: an SVG document whose top-level groups are the
// figure's parts, drawn in poses (one group of each kind on top of the body).
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QRegion>
#include <QSize>
#include <QStringList>
#include <memory>
#include <optional>

class QSvgRenderer;

namespace speech {

enum class Eyes { Open, Closed };
enum class Mouth { Closed, Small, Wide };
enum class Arm { Rest, Wave };

struct Pose {
  Eyes eyes = Eyes::Open;
  Mouth mouth = Mouth::Closed;
  Arm arm = Arm::Rest;
  friend bool operator==(const Pose&, const Pose&) = default;
  int key() const { return int(eyes) * 6 + int(mouth) * 2 + int(arm); }  // 0..11
};

class Figure {
 public:
  // Parts a figure must have; the others fall back to these when missing
  // (eyes-closed to eyes-open, mouth-small and mouth-wide to each other or to
  // mouth-closed, arm-wave to arm-rest).
  static inline const QStringList kRequiredParts{"body", "eyes-open", "mouth-closed", "arm-rest"};
  static inline const QStringList kAllParts{"body",        "eyes-open",  "eyes-closed", "mouth-closed",
                                            "mouth-small", "mouth-wide", "arm-rest",    "arm-wave"};

  // Reads the SVG; returns nothing (and a reason in `error`) when it is not a
  // readable SVG document or lacks a required part.
  static std::optional<Figure> fromSvg(const QByteArray& svg, QString* error = nullptr);

  // The parts the drawing has, in document order.
  QStringList parts() const { return order_; }

  // The parts drawn for `pose`, in the order they stand in the document.
  QStringList partsFor(const Pose& pose) const;

  // The pose drawn into a transparent image of `size` device-independent
  // pixels (the whole viewBox scaled to it) at `dpr` device pixels per pixel.
  QImage render(const Pose& pose, QSize size, qreal dpr = 1.0) const;

  // Where the mouth is, as a fraction of the viewBox (0..1 on both axes).
  QPointF mouthPoint() const { return mouth_; }

 private:
  std::shared_ptr<QSvgRenderer> svg_;
  QStringList order_;  // the parts present, in document order
  QPointF mouth_{0.5, 0.3};
};

// The pixels of `image` that are at least `threshold` opaque (0..255), as a
// region in device-independent pixels.
QRegion opaqueRegion(const QImage& image, int threshold = 1);

}  // namespace speech
