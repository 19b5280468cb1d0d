// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The look the windows share: units, system colours and the fonts that stand in
// for the ones the windows name.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QRect>
#include <QStringList>

class QApplication;

namespace screens {

// Window layouts are given in twips: 15 twips make one device-independent pixel.
// Qt scales those pixels by the screen's device pixel ratio.
constexpr int kTwipsPerPixel = 15;
constexpr int px(int twips) { return (twips * 2 + kTwipsPerPixel) / (2 * kTwipsPerPixel); }
constexpr QRect twipsRect(int left, int top, int width, int height) {
  return QRect(px(left), px(top), px(width), px(height));
}

// Both windows: client area 9480 x 6795 twips at 1065, 1350 twips on the screen.
constexpr QRect kWindowGeometry = twipsRect(1065, 1350, 9480, 6795);

// A Windows system colour by its index, in the standard scheme (not the
// desktop's theme): 7 (menu text) and 18 (button text) are black, 15 (button
// face) is light grey, and so on. Indices outside 0..24 give black.
QColor systemColour(int index);

// The first of the face `families` that the system has in the weight asked
// for, as a font of that pixel size; where none is there, the system's
// sans-serif face.
QFont firstFace(const QStringList& families, int pixelSize, bool bold);
// Whether the system has the face in that weight: the face itself, not one
// that fontconfig hands over for its name.
bool hasFace(const QString& family, bool bold);

// "MS Sans Serif" 8.25 pt bold: a bold face of its widths at 11 px, best first.
QStringList windowFaces();
QFont windowFont();
// The main window's line of print: 195 twips, the line of "MS Sans Serif"
// 8.25 pt, on which the opening text is laid out around the name box. It holds
// whatever the height of the face that stands in.
constexpr int kWindowLinePitch = px(195);

// "Arial Narrow" 8.25 pt bold: a face of its widths at 11 px, best first.
QStringList narrowFaces();
QFont narrowFont();

// "SF Sans Serif" 12 pt regular, which no system has: a face of the usual
// sans-serif widths at 16 px, best first, so that the instructions' lines fit
// the window as they were written to.
QStringList checkFaces();
QFont checkFont();

// The colours of the standard Windows scheme as a palette: grey faces, black
// text, white boxes, whatever the desktop's theme.
QPalette standardPalette();
// The program's look, for the program and its tests alike: the compact
// classic style the fixed layout is drawn for, and the standard palette.
void applyLook(QApplication& app);

}  // namespace screens
