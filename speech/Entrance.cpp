// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The entrance's smoke, sparkles and rising figure.
#include "speech/Entrance.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace speech {

namespace {

double clamp01(double x) { return x < 0 ? 0 : (x > 1 ? 1 : x); }
double easeOutCubic(double x) { return 1 - std::pow(1 - clamp01(x), 3); }
double easeInQuad(double x) { return clamp01(x) * clamp01(x); }

// The smoke: puffs around the foot of the figure, in units of the figure's
// width, from the back to the front.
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
  const double lift = -0.10 * f.height() * (t / kEntranceMs);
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

void drawEntrance(QPainter& p, const QRect& box, double centreX, const QImage& figure, qint64 t) {
  const QRectF f = box;
  p.setClipRect(box);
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
    p.drawImage(target, figure);
  }
  drawPuffs(p, f, centreX, double(t), true);
  drawSparkles(p, f, centreX, double(t));
}

}  // namespace

QImage entranceFrame(QSize size, qreal dpr, const QRect& box, double centreX, const QImage& figure, qint64 t) {
  QImage frame(size * dpr, QImage::Format_ARGB32_Premultiplied);
  frame.setDevicePixelRatio(dpr);
  frame.fill(Qt::transparent);
  {
    QPainter p(&frame);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    drawEntrance(p, box, centreX, figure, t);
  }
  return frame;
}

}  // namespace speech
