// The look the windows share: units, system colours and the fonts that stand in
// for the ones the windows name.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QRect>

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

// "MS Sans Serif" 8.25 pt bold: DejaVu Sans Bold at 11 px, whose 13 px line
// keeps the opening text clear of the name box.
QFont windowFont();
// "Arial Narrow" 8.25 pt bold: Liberation Sans Narrow Bold at 11 px.
QFont narrowFont();
// "SF Sans Serif" 12 pt regular, which no system has: a substitute of the
// usual sans-serif widths, Liberation Sans at 16 px, so that the instructions'
// lines fit the window as they were written to.
QFont checkFont();

// The colours of the standard Windows scheme as a palette: grey faces, black
// text, white boxes, whatever the desktop's theme.
QPalette standardPalette();
// The program's look, for the program and its tests alike: the compact
// classic style the fixed layout is drawn for, and the standard palette.
void applyLook(QApplication& app);

}  // namespace screens
