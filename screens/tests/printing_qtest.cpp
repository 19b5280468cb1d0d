// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Printing on a window: the print position, lines, zones and clearing; the
// opening text, the check's line and the instructions as they land on the windows.
#include <QFontMetrics>
#include <QImage>
#include <QTest>

#include "screens/Look.h"
#include "screens/Printer.h"
#include "screens/tests/TestSupport.h"
#include "screens/Texts.h"

using namespace screens;
using screens::testing::printedLines;

// QTest runs each private slot as one test, and a slot whose name ends in _data fills the table of
// rows that the slot of the same name runs once per row.
class PrintingTest : public QObject {
  Q_OBJECT

 private slots:
  void separators_data();
  void separators();
  void clearGoesBackToTheCorner();
  void openingText();
  void verifyingLine();
  void instructions();
  void layerRedrawsWhatWasPrinted();
};

using Items = QList<PrintItem>;
using Runs = QList<PrintedRun>;

void PrintingTest::separators_data() {
  // Positions in units of a column (c), a line (h) and text advances (adv).
  QTest::addColumn<Items>("items");
  QTest::addColumn<Runs>("runs");
  QTest::addColumn<QPoint>("end");

  // This printer only supplies the line height and zone width, and it is built with the same font
  // and pitch as in separators() so the expected values match what that slot measures.
  const Printer p(windowFont(), kWindowLinePitch);
  const int h = p.lineHeight(), zone = p.zoneWidth();
  const QFontMetrics m(windowFont());
  // Expected x positions come from the window font's own advances, so the rows hold whatever pixel
  // widths that font gives.
  auto adv = [&m](const char* s) { return m.horizontalAdvance(QString::fromLatin1(s)); };

  QTest::newRow("a text and a line end") << Items{{"AB", Sep::LineEnd}} << Runs{{{0, 0}, "AB"}} << QPoint(0, h);
  // Empty texts leave no runs, but each line end still moves down one line, so two of them end at
  // 2h.
  QTest::newRow("an empty item makes an empty line")
      << Items{{"", Sep::LineEnd}, {"", Sep::LineEnd}} << Runs{} << QPoint(0, 2 * h);
  QTest::newRow("semicolon goes on where the text ended")
      << Items{{"AB", Sep::Semicolon}, {" C", Sep::LineEnd}} << Runs{{{0, 0}, "AB"}, {{adv("AB"), 0}, " C"}}
      << QPoint(0, h);
  // Even at x 0, which is already a zone edge, a comma moves on to the next zone, so X lands at
  // one zone width rather than at 0.
  QTest::newRow("one comma from the edge leads to column 14")
      << Items{{"", Sep::Comma}, {"X", Sep::Semicolon}} << Runs{{{zone, 0}, "X"}} << QPoint(zone + adv("X"), 0);
  QTest::newRow("two commas lead to column 28")
      << Items{{"", Sep::Comma}, {"", Sep::Comma}, {"X", Sep::LineEnd}} << Runs{{{2 * zone, 0}, "X"}} << QPoint(0, h);
  QTest::newRow("comma inside a zone leads to its end")
      << Items{{"AB", Sep::Comma}, {"C", Sep::Semicolon}} << Runs{{{0, 0}, "AB"}, {{zone, 0}, "C"}}
      << QPoint(zone + adv("C"), 0);
  const char* wide = "a text that is wider than one zone";
  // Integer division finds the zone the text ends in, and the comma moves to the one after it. For
  // example, an advance of 300 with a zone of 98 gives 300 / 98 = 3, plus 1 is 4, so the position
  // is 392.
  QTest::newRow("comma after a text past a zone leads to the next zone after it")
      << Items{{wide, Sep::Comma}} << Runs{{{0, 0}, wide}} << QPoint((adv(wide) / zone + 1) * zone, 0);
  // Three hundred W's run past any window width, yet y stays 0 and x is the full advance.
  QTest::newRow("no wrapping, however long the text")
      << Items{{QString(300, u'W'), Sep::Semicolon}} << Runs{{{0, 0}, QString(300, u'W')}}
      << QPoint(m.horizontalAdvance(QString(300, u'W')), 0);
}

// Each row prints all its items in one call on a fresh printer, then checks both the runs and the
// final position.
void PrintingTest::separators() {
  QFETCH(Items, items);
  QFETCH(Runs, runs);
  QFETCH(QPoint, end);
  Printer p(windowFont(), kWindowLinePitch);
  p.print(items);
  QCOMPARE(p.runs(), runs);
  QCOMPARE(p.position(), end);
}

// The comma after B must not carry over, so printing after clear starts again at the origin.
void PrintingTest::clearGoesBackToTheCorner() {
  Printer p(windowFont(), kWindowLinePitch);
  p.print({{"A", Sep::LineEnd}, {"B", Sep::Comma}});
  p.clear();
  QVERIFY(p.runs().isEmpty());
  QCOMPARE(p.position(), QPoint(0, 0));
  p.print({{"C", Sep::Semicolon}});
  QCOMPARE(p.runs(), (Runs{{{0, 0}, "C"}}));
}

void PrintingTest::openingText() {
  const auto prints = screens::openingText();
  QCOMPARE(prints.size(), 34);
  Printer p(windowFont(), kWindowLinePitch);
  for (const auto& items : prints) p.print(items);
  const int h = p.lineHeight();

  // 34 prints make 33 lines: print 3 goes on the line of print 2.
  QCOMPARE(p.position(), QPoint(0, 33 * h));
  const QStringList lines = printedLines(p);
  QCOMPARE(lines.size(), 33);
  // Both phrases sit in lines[1] because print 3 continues the line of print 2.
  QVERIFY(lines[1].contains(QStringLiteral("deduction. I will ask you some")));
  QVERIFY(lines[1].contains(QStringLiteral("by  the process")));
  QVERIFY(lines[7].contains(QStringLiteral("then  saved")));
  // The empty lines (1-based; from print 3 on, print n makes line n - 1).
  for (int empty : {1, 6, 10, 17, 22, 26, 29, 30, 31, 32})
    QVERIFY2(lines[empty - 1].isEmpty(), qPrintable(QString::number(empty)));
  // Seven leading blanks on every text line but the last, which has six.
  for (int i = 1; i < 32; ++i) {
    // Empty lines are skipped because they have no leading blanks to check.
    if (lines[i].isEmpty()) continue;
    // Checking that index 7 is not a blank makes it exactly seven blanks, not at least seven.
    QVERIFY2(lines[i].startsWith(QString(7, u' ')) && lines[i][7] != u' ', qPrintable(lines[i]));
  }
  QVERIFY(lines[32].startsWith(QString(6, u' ')) && lines[32][6] != u' ');
  QCOMPARE(lines[27].trimmed(), QStringLiteral("below then click on the door to start."));
  QCOMPARE(lines[32].trimmed(), QStringLiteral("Uses Microsoft Agent Technology"));

  // Line 28 ends above the name box (5640 twips); line 33 starts at 6240 twips.
  QVERIFY(28 * h <= px(5640));
  QCOMPARE(32 * h, px(6240));
}

void PrintingTest::verifyingLine() {
  // Unlike the window printer, this one is built from the font alone.
  Printer p(checkFont());
  for (const auto& items : verifyingText()) p.print(items);
  // Twenty-eight columns is the third zone, and 2 * h is the third line.
  QCOMPARE(p.runs(), (Runs{{{28 * p.columnWidth(), 2 * p.lineHeight()}, "  Verifying"}}));
}

void PrintingTest::instructions() {
  const auto prints = screens::installInstructions();
  QCOMPARE(prints.size(), 17);
  Printer p(checkFont());
  for (const auto& items : prints) p.print(items);
  // A final y of 17h means each of the 17 prints ends its own line, with none sharing one.
  QCOMPARE(p.position(), QPoint(0, 17 * p.lineHeight()));
  // The first text starts at the second zone, 14 columns in.
  QCOMPARE(p.runs().first().at, QPoint(14 * p.columnWidth(), 0));
  QCOMPARE(p.runs().first().text, QStringLiteral("        Some important files are missing"));
  const QStringList lines = printedLines(p);
  QCOMPARE(lines.size(), 17);
  for (int empty : {2, 4, 6, 8, 10, 14, 16}) QVERIFY(lines[empty - 1].isEmpty());
  // The loop starts at index 2: the first line begins in the second zone and the second line is
  // empty.
  for (int i = 2; i < 17; ++i)
    if (!lines[i].isEmpty())
      QVERIFY2(lines[i].startsWith(QStringLiteral("  ")) && lines[i][2] != u' ', qPrintable(lines[i]));
  QCOMPARE(lines[6], QStringLiteral("  http://www.microsoft.com/workshop/imedia/agent/agentdl.asp"));
  QCOMPARE(lines[16], QStringLiteral("  Your path through Msagent should be c:/windows/msagent/chars/Genie.acs"));
}

void PrintingTest::layerRedrawsWhatWasPrinted() {
  QWidget window;
  window.resize(200, 60);
  QPalette pal = window.palette();
  pal.setColor(QPalette::Window, Qt::black);
  window.setPalette(pal);
  window.setAutoFillBackground(true);
  // The window is black and the layer prints in red, so counted pixels can only come from printed
  // text.
  PrintLayer layer(windowFont(), kWindowLinePitch, Qt::red, &window);
  layer.setGeometry(window.rect());
  auto redPixels = [&window] {
    const QImage img = window.grab().toImage();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (qRed(img.pixel(x, y)) > 128 && qGreen(img.pixel(x, y)) < 100) ++n;
    return n;
  };

  QCOMPARE(redPixels(), 0);
  // The leading empty line moves HELLO down by one line height, which still fits inside the
  // 60-pixel-high window.
  layer.print({{"", Sep::LineEnd}, {"HELLO", Sep::LineEnd}});
  const int drawn = redPixels();
  QVERIFY(drawn > 0);
  // Every paint draws it again from what was printed.
  QCOMPARE(redPixels(), drawn);
  layer.clear();
  // After clear there is nothing left to draw, so the count falls back to zero.
  QCOMPARE(redPixels(), 0);
}

int main(int argc, char** argv) { return screens::testing::runWindowTest<PrintingTest>(argc, argv); }

#include "printing_qtest.moc"
