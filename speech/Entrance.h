// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The character's entrance: the figure rises, growing, out of a puff of smoke
// with a few sparkles.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QtGlobal>

namespace speech {

// How long the entrance lasts.
inline constexpr int kEntranceMs = 900;

// The entrance `t` ms after it began, drawn into a transparent picture of
// `size` (device-independent pixels, `dpr` device pixels to the pixel).
// `box` is the figure's box in it, which the smoke never leaves; `centreX` the
// middle of what the figure draws in it; `figure` its picture at rest, of the
// box's size.
QImage entranceFrame(QSize size, qreal dpr, const QRect& box, double centreX, const QImage& figure, qint64 t);

}  // namespace speech
