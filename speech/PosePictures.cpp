// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The pictures of the figure's poses and how they are drawn.
#include "speech/PosePictures.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace speech {

namespace {
// Pixels with any opacity are drawn and take the player's clicks; clear ones
// let them through to the game.
constexpr int kShapeThreshold = 1;
}  // namespace

PosePictures::PosePictures(const Figure& figure, const QWidget& owner) : figure_(figure), owner_(owner) {}

void PosePictures::setBox(const QRect& box) {
  box_ = box;
  images_.clear();
  regions_.clear();
  changes_.clear();
}

const QImage& PosePictures::image(const Pose& pose) const {
  auto it = images_.find(pose.key());
  if (it == images_.end()) {
    it = images_.insert(pose.key(), figure_.render(pose, box_.size(), owner_.devicePixelRatioF()));
  }
  return *it;
}

const QRegion& PosePictures::region(const Pose& pose) const {
  auto it = regions_.find(pose.key());
  if (it == regions_.end()) it = regions_.insert(pose.key(), opaqueRegion(image(pose), kShapeThreshold));
  return *it;
}

QRegion PosePictures::shape(const Pose& pose) const {
  // The same for every breath, so that breathing never changes the shape (a
  // new shape costs a repaint of the whole figure and what lies beneath).
  const QRegion& r = region(pose);
  QRegion shape;
  for (int bob = 0; bob <= 2; ++bob) shape += r.translated(box_.topLeft() + QPoint(0, bob));
  // An empty mask would mean "no mask": keep one pixel of the figure instead.
  return shape.isEmpty() ? QRegion(box_.center().x(), box_.bottom(), 1, 1) : shape;
}

QRect PosePictures::change(const Pose& from, const Pose& to) const {
  const int key = from.key() * 12 + to.key();
  auto it = changes_.find(key);
  if (it != changes_.end()) return *it;
  // Copies (shared, not deep): a reference into the cache may move as it grows.
  const QImage a = image(from);
  const QImage b = image(to);
  QRect changed(QPoint(0, 0), box_.size());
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
  return *changes_.insert(key, changed);
}

void drawInBands(QPainter& p, const QImage& image, const QRect& target, const QRegion& region) {
  // The region follows the figure's shape, many runs of pixels to a row; the
  // raster engine hands a drawing of many runs to a pool of threads, waking
  // them for every idle frame. Drawn in bands of a few runs each, it stays on
  // this thread.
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

}  // namespace speech
