// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Drawing the character's figure from its SVG parts.
#include "speech/Figure.h"

#include <vector>
#include <QBitmap>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>

namespace speech {

namespace {

// The ids of the document's elements in document order, or nothing when the
// text is not well-formed XML with an <svg> root.
std::optional<QStringList> idsInOrder(const QByteArray& svg) {
  QXmlStreamReader xml(svg);
  QStringList ids;
  bool root = true;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    // Only the first start element is checked against "svg"; `root` turning false marks that it
    // has been seen.
    if (root && xml.name() != QLatin1String("svg")) return std::nullopt;
    root = false;
    const QStringView id = xml.attributes().value(QLatin1String("id"));
    if (!id.isEmpty()) ids.push_back(id.toString());
  }
  // `root` still true here means the text held no element at all.
  if (xml.hasError() || root) return std::nullopt;
  return ids;
}

}  // namespace

std::optional<Figure> Figure::fromSvg(const QByteArray& svg, QString* error) {
  auto fail = [error](const QString& reason) -> std::optional<Figure> {
    if (error) *error = reason;
    return std::nullopt;
  };
  const std::optional<QStringList> ids = idsInOrder(svg);
  if (!ids) return fail(QStringLiteral("the figure is not a readable SVG document"));

  Figure f;
  // The renderer sits behind a shared pointer, so copies of a Figure share one parsed document.
  f.svg_ = std::make_shared<QSvgRenderer>(svg);
  // An empty viewBox is refused because the mouth point and `render` divide by its width and
  // height.
  if (!f.svg_->isValid() || f.svg_->viewBoxF().isEmpty()) {
    return fail(QStringLiteral("the figure is not a readable SVG document"));
  }
  for (const QString& id : *ids) {
    // A part counts once, at its first id in document order, and only when its id is a known part
    // name the renderer can find.
    if (kAllParts.contains(id) && !f.order_.contains(id) && f.svg_->elementExists(id)) {
      f.order_.push_back(id);
    }
  }
  // Checked after the filtering above, so a required id that the renderer cannot find also fails
  // here.
  for (const QString& part : kRequiredParts) {
    if (!f.order_.contains(part)) return fail(QStringLiteral("the figure has no part '%1'").arg(part));
  }
  const QRectF box = f.svg_->viewBoxF();
  const QRectF mouth = f.svg_->transformForElement(QStringLiteral("mouth-closed"))
                           .mapRect(f.svg_->boundsOnElement(QStringLiteral("mouth-closed")));
  // The mouth's centre as a fraction of the viewBox: with viewBox (0,0,200,100) and centre
  // (100,30) this gives (0.5,0.3).
  f.mouth_ = QPointF((mouth.center().x() - box.x()) / box.width(), (mouth.center().y() - box.y()) / box.height());
  return f;
}

QStringList Figure::partsFor(const Pose& pose) const {
  // Gives the first choice the figure has, or an empty string, which matches no part in `order_`.
  auto pick = [this](std::initializer_list<const char*> choices) {
    for (const char* c : choices) {
      if (order_.contains(QLatin1String(c))) return QString::fromLatin1(c);
    }
    return QString();
  };
  QString eyes = pose.eyes == Eyes::Closed ? pick({"eyes-closed", "eyes-open"}) : pick({"eyes-open"});
  QString mouth;
  switch (pose.mouth) {
    case Mouth::Closed: mouth = pick({"mouth-closed"}); break;
    case Mouth::Small: mouth = pick({"mouth-small", "mouth-wide", "mouth-closed"}); break;
    case Mouth::Wide: mouth = pick({"mouth-wide", "mouth-small", "mouth-closed"}); break;
  }
  QString arm = pose.arm == Arm::Wave ? pick({"arm-wave", "arm-rest"}) : pick({"arm-rest"});
  QStringList wanted{QStringLiteral("body"), eyes, mouth, arm};
  QStringList out;
  // Walking `order_` rather than `wanted` keeps the document's stacking order.
  for (const QString& part : order_) {
    if (wanted.contains(part)) out.push_back(part);
  }
  return out;
}

QImage Figure::render(const Pose& pose, QSize size, qreal dpr) const {
  QImage image(size * dpr, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(dpr);
  image.fill(Qt::transparent);
  // An empty size returns the transparent image without painting.
  if (size.isEmpty()) return image;
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF box = svg_->viewBoxF();
  // Maps viewBox coordinates into the image: with a viewBox starting at x 10, width 100 and an
  // image width 200, x 60 lands at 100.
  const QTransform toImage =
      QTransform::fromScale(size.width() / box.width(), size.height() / box.height()).translate(-box.x(), -box.y());
  for (const QString& part : partsFor(pose)) {
    const QRectF bounds = svg_->transformForElement(part).mapRect(svg_->boundsOnElement(part));
    if (bounds.isEmpty()) continue;
    // Each part is drawn into the rectangle its bounds cover in the image, so parts keep their
    // places relative to one another.
    svg_->render(&p, part, toImage.mapRect(bounds));
  }
  return image;
}

QRegion opaqueRegion(const QImage& image, int threshold) {
  const qreal dpr = image.devicePixelRatio();
  // Logical size: a 300x300 image at ratio 1.5 gives a 200x200 mask.
  const QSize logical = (QSizeF(image.size()) / dpr).toSize();
  QImage bits(logical, QImage::Format_MonoLSB);
  bits.setColor(0, qRgb(255, 255, 255));  // 0: outside
  bits.setColor(1, qRgb(0, 0, 0));        // 1: inside (QBitmap's "set")
  bits.fill(0);
  const QImage argb = image.format() == QImage::Format_ARGB32_Premultiplied || image.format() == QImage::Format_ARGB32
                          ? image
                          : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const int width = logical.width(), height = logical.height();
  const int deviceWidth = argb.width(), deviceHeight = argb.height();
  // The device columns that make up each logical column, worked out once.
  std::vector<int> columnStart(width + 1);
  // At ratio 1.5 the starts are 0, 1, 3, so logical column 0 reads device column 0 and column 1
  // reads columns 1 and 2.
  for (int x = 0; x <= width; ++x) columnStart[x] = qMin(int(x * dpr), deviceWidth);
  bool any = false;
  for (int y = 0; y < height; ++y) {
    // A pixel counts when any of the device pixels that make it up is opaque
    // enough.
    const int y0 = int(y * dpr), y1 = qMin(qMax(y0 + 1, int((y + 1) * dpr)), deviceHeight);
    uchar* out = bits.scanLine(y);
    for (int yy = y0; yy < y1; ++yy) {
      const QRgb* row = reinterpret_cast<const QRgb*>(argb.constScanLine(yy));
      for (int x = 0; x < width; ++x) {
        // The pixel is already set from an earlier device row, so its columns need not be read
        // again.
        if (out[x >> 3] & (1 << (x & 7))) continue;
        const int x0 = columnStart[x], x1 = qMin(qMax(x0 + 1, columnStart[x + 1]), deviceWidth);
        for (int xx = x0; xx < x1; ++xx) {
          if (qAlpha(row[xx]) >= threshold) {
            // Format_MonoLSB keeps pixel x in bit x&7 of byte x>>3.
            out[x >> 3] |= uchar(1 << (x & 7));
            any = true;
            break;
          }
        }
      }
    }
  }
  // With nothing opaque the bitmap conversion is skipped and an empty region returned.
  if (!any) return QRegion();
  return QRegion(QBitmap::fromImage(bits));
}

}  // namespace speech
