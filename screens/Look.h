// The look the windows share: units, system colours and the fonts that stand in
// for the ones the windows name.
#pragma once

#include <QColor>
#include <QFont>
#include <QList>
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

// A face that can stand in for one a window names: its family and, where the
// Debian package that has it keeps it outside fontconfig's folders, the file
// to load it from (empty if fontconfig finds it).
struct Face {
  QString family;
  QString file;
};

// The first of `faces` that the system has in the weight asked for, as a font
// of that pixel size; where none is there, the system's sans-serif face. A
// face's file is loaded once, the first time it is asked for.
QFont firstFace(const QList<Face>& faces, int pixelSize, bool bold);
// Whether the system has the face (loading its file if need be) in that weight.
bool hasFace(const Face& face, bool bold);

// "MS Sans Serif" 8.25 pt bold: a face of its widths at 11 px, best first.
// Tahoma Bold (fonts-wine) was drawn to its widths: the opening text's long
// lines, laid out for it, end 30 px before the window's edge.
QList<Face> windowFaces();
QFont windowFont();
// The main window's line of print: 195 twips, the line of "MS Sans Serif"
// 8.25 pt, on which the opening text is laid out around the name box. It holds
// whatever the height of the face that stands in.
constexpr int kWindowLinePitch = px(195);

// "Arial Narrow" 8.25 pt bold: a face of its widths at 11 px, best first.
QList<Face> narrowFaces();
QFont narrowFont();

// "SF Sans Serif" 12 pt regular, which no system has: a face of the usual
// sans-serif widths at 16 px, best first, so that the instructions' lines fit
// the window as they were written to.
QList<Face> checkFaces();
QFont checkFont();

// The colours of the standard Windows scheme as a palette: grey faces, black
// text, white boxes, whatever the desktop's theme.
QPalette standardPalette();
// The program's look, for the program and its tests alike: the compact
// classic style the fixed layout is drawn for, and the standard palette.
void applyLook(QApplication& app);

}  // namespace screens
