// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The faces that stand in for the ones the windows name: how one is chosen,
// and that the windows' texts, measured in it, end inside the windows.
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QMap>
#include <QTest>

#include "screens/Look.h"
#include "screens/Printer.h"
#include "screens/tests/TestSupport.h"
#include "screens/Texts.h"

using namespace screens;
using screens::testing::printedLines;

namespace {

using Prints = QList<QList<PrintItem>>;

// Whether the font as drawn is a face of the list, not a substitute for it.
bool isOneOf(const QFont& font, const QStringList& faces) {
  const QString got = QFontInfo(font).family();
  for (const QString& face : faces)
    if (got == face || got.startsWith(face + QStringLiteral(" ["))) return true;
  return false;
}

// The mean advance of the characters of the texts, blanks at a line's start left out.
qreal meanAdvance(const QFont& font, const Prints& prints) {
  const QFontMetricsF m(font);
  qreal width = 0;
  qsizetype count = 0;
  for (const auto& items : prints)
    for (const PrintItem& item : items) {
      const QString text = item.text.trimmed();
      width += m.horizontalAdvance(text);
      count += text.size();
    }
  return width / qreal(count);
}

}  // namespace

class FontsTest : public QObject {
  Q_OBJECT

 private slots:
  void choosingAFace_data();
  void choosingAFace();
  void windowsTakeFacesOfTheirLists();
  void linePitchHoldsWhateverTheFace();
  void linesEndInsideTheWindow_data();
  void linesEndInsideTheWindow();
};

void FontsTest::choosingAFace_data() {
  QTest::addColumn<QStringList>("faces");
  QTest::addColumn<bool>("bold");
  QTest::addColumn<QString>("expected");  // empty: the system's sans-serif face

  const QString missing = QStringLiteral("No Such Face Anywhere");
  const QString liberation = QStringLiteral("Liberation Sans");
  QTest::newRow("a face that is missing is passed over") << QStringList{missing, liberation} << true << liberation;
  // fontconfig answers for "Arial" and "Tahoma" with faces of its own
  // choosing: no face of those names is there, so they are not taken.
  QTest::newRow("an alias is not a face")
      << QStringList{QStringLiteral("Arial"), QStringLiteral("Tahoma"), liberation} << false << liberation;
  QTest::newRow("the first face there, in the weight asked for")
      << QStringList{QStringLiteral("DejaVu Sans Condensed"), liberation} << true
      << QStringLiteral("DejaVu Sans Condensed");
  QTest::newRow("none there: the sans-serif face") << QStringList{missing} << true << QString();
}

void FontsTest::choosingAFace() {
  QFETCH(QStringList, faces);
  QFETCH(bool, bold);
  QFETCH(QString, expected);
  const QFont font = firstFace(faces, 11, bold);
  const QFontInfo info(font);
  QCOMPARE(info.pixelSize(), 11);
  QCOMPARE(info.bold(), bold);
  if (expected.isEmpty())
    QVERIFY(!info.family().isEmpty());
  else
    QCOMPARE(info.family(), expected);
}

void FontsTest::windowsTakeFacesOfTheirLists() {
  // Each window font is a face of its list as drawn, at the size and weight
  // the window names: 8.25 pt bold is 11 px, 12 pt is 16 px.
  struct Case {
    QFont font;
    QStringList faces;
    int pixels;
    bool bold;
  };
  for (const Case& c : {Case{windowFont(), windowFaces(), 11, true}, Case{narrowFont(), narrowFaces(), 11, true},
                        Case{checkFont(), checkFaces(), 16, false}}) {
    QVERIFY2(isOneOf(c.font, c.faces), qPrintable(QFontInfo(c.font).family()));
    QCOMPARE(QFontInfo(c.font).pixelSize(), c.pixels);
    QCOMPARE(QFontInfo(c.font).bold(), c.bold);
  }
  // With the packages the setup script installs, each is the first of its list.
  QCOMPARE(QFontInfo(windowFont()).family(), windowFaces().first());
  QCOMPARE(QFontInfo(narrowFont()).family(), narrowFaces().first());
  QCOMPARE(QFontInfo(checkFont()).family(), checkFaces().first());
  // The door's face is narrow, not the window's face squeezed.
  QVERIFY(QFontMetrics(narrowFont()).horizontalAdvance(QStringLiteral("ENTER")) <
          QFontMetrics(windowFont()).horizontalAdvance(QStringLiteral("ENTER")) * 9 / 10);
  // Print zones go by a column that is the face's average width in the
  // windows' own texts, within a pixel: not a figure of the whole font that
  // its wide glyphs pull up.
  for (const auto& [font, prints] :
       {std::pair{windowFont(), screens::openingText()}, std::pair{checkFont(), screens::installInstructions()}}) {
    const qreal mean = meanAdvance(font, prints);
    const int column = Printer(font).columnWidth();
    QVERIFY2(qAbs(column - mean) < 1.0,
             qPrintable(
                 QStringLiteral("%1: column %2, mean advance %3").arg(QFontInfo(font).family()).arg(column).arg(mean)));
  }
}

void FontsTest::linePitchHoldsWhateverTheFace() {
  // The main window's line is 195 twips whichever face stands in: line 28
  // ends above the name box (5640 twips), line 33 starts at 6240 twips, and
  // each line's letters stay inside their line.
  QCOMPARE(kWindowLinePitch, 13);
  for (const QString& face : windowFaces()) {
    if (!hasFace(face, true)) continue;
    const QFont font = firstFace({face}, 11, true);
    Printer p(font, kWindowLinePitch);
    for (const auto& items : screens::openingText()) p.print(items);
    QCOMPARE(p.lineHeight(), 13);
    QCOMPARE(p.position().y(), 33 * 13);
    const QStringList lines = printedLines(p);
    QCOMPARE(lines[27].trimmed(), QStringLiteral("below then click on the door to start."));
    QVERIFY(28 * p.lineHeight() <= px(5640));
    QCOMPARE(32 * p.lineHeight(), px(6240));
    const QFontMetrics m(font);
    if (m.height() <= p.lineHeight()) {
      QVERIFY2(p.baseline() - m.ascent() >= 0, qPrintable(face));
      QVERIFY2(p.baseline() + m.descent() <= p.lineHeight(), qPrintable(face));
    }
  }
  // The check window's lines are as high as its face.
  QCOMPARE(Printer(checkFont()).lineHeight(), QFontMetrics(checkFont()).height());
}

void FontsTest::linesEndInsideTheWindow_data() {
  // Each text in the face its window takes and in every other face of the
  // list that the system has, since any of them may be the one a machine gives.
  QTest::addColumn<QFont>("font");
  QTest::addColumn<int>("lineHeight");
  QTest::addColumn<Prints>("prints");
  QTest::addColumn<int>("margin");  // how far before the edge every line's letters end

  const int windowWidth = kWindowGeometry.width();
  QCOMPARE(windowWidth, 632);
  for (const QString& face : windowFaces())
    if (hasFace(face, true))
      // On the screen no letter of the opening text stands in the window's
      // last 20 columns.
      QTest::newRow(qPrintable(QStringLiteral("opening text in ") + face))
          << firstFace({face}, 11, true) << kWindowLinePitch << screens::openingText() << 20;
  for (const QString& face : checkFaces())
    if (hasFace(face, false)) {
      QTest::newRow(qPrintable(QStringLiteral("instructions in ") + face))
          << firstFace({face}, 16, false) << 0 << screens::installInstructions() << 0;
      QTest::newRow(qPrintable(QStringLiteral("check line in ") + face))
          << firstFace({face}, 16, false) << 0 << screens::verifyingText() << 0;
    }
}

void FontsTest::linesEndInsideTheWindow() {
  QFETCH(QFont, font);
  QFETCH(int, lineHeight);
  QFETCH(Prints, prints);
  QFETCH(int, margin);
  Printer p(font, lineHeight);
  for (const auto& items : prints) p.print(items);
  const QFontMetrics m(font);
  // Each line's right end: where its last text's advance ends, and where its
  // letters end (an italic or bold stroke may reach past the advance).
  QMap<int, int> advanceEnd, inkEnd;
  QMap<int, QString> lineText;
  for (const PrintedRun& run : p.runs()) {
    const int y = run.at.y();
    advanceEnd[y] = qMax(advanceEnd.value(y), run.at.x() + m.horizontalAdvance(run.text));
    inkEnd[y] = qMax(inkEnd.value(y), run.at.x() + m.boundingRect(run.text).right() + 1);
    lineText[y] += run.text;
  }
  const int width = kWindowGeometry.width();
  for (auto it = advanceEnd.cbegin(); it != advanceEnd.cend(); ++it) {
    const int y = it.key();
    const QString what = QStringLiteral("line %1 ends at %2 (letters %3) of %4: \"%5\"")
                             .arg(y / p.lineHeight() + 1)
                             .arg(it.value())
                             .arg(inkEnd[y])
                             .arg(width)
                             .arg(lineText[y].trimmed());
    QVERIFY2(it.value() <= width, qPrintable(what));
    QVERIFY2(inkEnd[y] <= width - margin, qPrintable(what));
  }
}

int main(int argc, char** argv) { return screens::testing::runWindowTest<FontsTest>(argc, argv); }

#include "fonts_qtest.moc"
