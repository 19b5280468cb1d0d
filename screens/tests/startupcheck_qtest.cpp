// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The start-up check: the window, the check of the character file, the hand
// over to the main window, and the instructions when the file is missing.
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <stdexcept>

#include "screens/FormWindow.h"
#include "screens/Look.h"
#include "screens/MainWindow.h"
#include "screens/StartupCheck.h"
#include "screens/tests/TestSupport.h"
#include "screens/Texts.h"
#include "platform/tests/WaitUntil.h"

using namespace screens;
using screens::testing::printedLines;
using screens::testing::WorkingFolder;

namespace {
MainWindowServices quietServices() {
  MainWindowServices s;
  s.sendMusic = [](const std::string&) {};
  s.endProgram = [] {};
  s.setUpCharacter = [] {};
  s.placeCharacter = [](int, int) {};
  s.speak = [](const std::string&) {};
  return s;
}

// The default path of the character file as the game maps it.
bool pathIsMapped(const QString& path) {
  return path.endsWith(QStringLiteral("/share/zarvo/drive_c/windows/msagent/chars/Genie.acs"));
}
}  // namespace

class StartupCheckTest : public QObject {
  Q_OBJECT

 private slots:
  void window();
  void staysOnTheScreen_data();
  void staysOnTheScreen();
  void handsOver_data();
  void handsOver();
  void instructions_data();
  void instructions();
  void closingTheInstructionsEndsTheProgram();
};

void StartupCheckTest::window() {
  StartupCheck check(QStringLiteral("/nonexistent"));
  QCOMPARE(check.objectName(), QStringLiteral("Verify"));
  QCOMPARE(check.windowTitle(), QStringLiteral("Verifying"));
  QCOMPARE(check.geometry(), QRect(71, 90, 632, 453));
  QCOMPARE(check.minimumSize(), check.maximumSize());
  QVERIFY(!(check.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
  QVERIFY(check.windowFlags() & Qt::WindowCloseButtonHint);
  QCOMPARE(check.palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
  QCOMPARE(check.printLayer()->colour(), systemColour(18));
  QCOMPARE(check.font(), checkFont());
  // The fixed path, through the mapping of drive c:.
  QVERIFY2(pathIsMapped(StartupCheck().characterPath()), qPrintable(StartupCheck().characterPath()));
  QCOMPARE(QString::fromLatin1(StartupCheck::kCharacterFile), QStringLiteral("c:/windows/msagent/chars/Genie.acs"));
}

void StartupCheckTest::handsOver_data() {
  QTest::addColumn<QByteArray>("contents");
  QTest::newRow("a character file") << QByteArray("ZARVO-CHARACTER 1\n...");
  QTest::newRow("an empty file passes: it is only opened") << QByteArray();
  QTest::newRow("a damaged file passes too") << QByteArray("\x00\xFF\x13", 3);
}

void StartupCheckTest::handsOver() {
  QFETCH(QByteArray, contents);
  WorkingFolder folder;
  folder.write("Genie.acs", contents);
  QPointer<QWidget> main;
  QList<PrintedRun> printed;
  int lineHeight = 0;
  QRect checkPlace;
  QPointer<StartupCheck> check = new StartupCheck(folder.path("Genie.acs"), [&](StartupCheck* c) {
    // What the check window shows while the main window is made.
    printed = c->printLayer()->printer().runs();
    lineHeight = c->printLayer()->printer().lineHeight();
    checkPlace = c->geometry();
    auto* w = new MainWindow(quietServices());
    w->setStartupCheck(c);
    main = w;
    return w;
  });
  check->showAndActivate();
  ZARVO_TRY_VERIFY(main);
  // "  Verifying" on the third line, at the third zone.
  QCOMPARE(printed, (QList<PrintedRun>{{{28 * 7, 2 * lineHeight}, "  Verifying"}}));

  // The main window opens where the check was, and its activation closes it.
  ZARVO_TRY_VERIFY(check.isNull());
  QCOMPARE(main->geometry(), checkPlace);
  QVERIFY(main->isVisible());
  QVERIFY(main->testAttribute(Qt::WA_DeleteOnClose));
  delete main;
}

void StartupCheckTest::instructions_data() {
  QTest::addColumn<QString>("setUp");
  QTest::newRow("the file is missing") << "missing";
  QTest::newRow("its folder is missing") << "no folder";
  QTest::newRow("a folder stands at its path") << "folder";
  QTest::newRow("the main window cannot be made") << "no main";
  QTest::newRow("making the main window fails") << "throws";
}

void StartupCheckTest::instructions() {
  QFETCH(QString, setUp);
  WorkingFolder folder;
  QString path = folder.path("Genie.acs");
  if (setUp == "no folder") path = folder.path("chars/Genie.acs");
  if (setUp == "folder") QDir(folder.path(".")).mkdir("Genie.acs");
  if (setUp == "no main" || setUp == "throws") folder.write("Genie.acs", "x");
  int made = 0;
  StartupCheck check(path, [&made, setUp](StartupCheck*) -> QWidget* {
    ++made;
    if (setUp == "throws") throw std::runtime_error("no room");
    if (setUp == "no main") return nullptr;
    return new QWidget;
  });
  check.showAndActivate();
  ZARVO_TRY_VERIFY(check.hasActivated());

  QCOMPARE(check.outcome(), StartupCheck::Outcome::Instructions);
  QCOMPARE(made, (setUp == "no main" || setUp == "throws") ? 1 : 0);
  QVERIFY(!check.mainWindow());
  // Cleared, then the 17 prints from the top: "Verifying" is gone.
  const Printer& p = check.printLayer()->printer();
  QCOMPARE(p.position(), QPoint(0, 17 * p.lineHeight()));
  QCOMPARE(p.runs().first().at, QPoint(14 * 7, 0));
  const QStringList lines = printedLines(p);
  QVERIFY(!lines.join("").contains(QStringLiteral("Verifying")));
  QCOMPARE(lines.size(), 17);
  QVERIFY(check.isVisible());

  // It stays: a later activation does not check again.
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(&check, &activate);
  QCOMPARE(printedLines(check.printLayer()->printer()), lines);
}

void StartupCheckTest::staysOnTheScreen_data() {
  // Both windows open with their client area at 71,90 unless the framed
  // window would then reach outside the screen's available area.
  QTest::addColumn<QMargins>("frame");
  QTest::addColumn<QRect>("available");
  QTest::addColumn<QPoint>("at");
  const QMargins none, openbox(1, 21, 1, 5);
  QTest::newRow("1280x1024") << openbox << QRect(0, 0, 1280, 1024) << QPoint(71, 90);
  QTest::newRow("800x600 framed") << openbox << QRect(0, 0, 800, 600) << QPoint(71, 90);
  // QT_SCALE_FACTOR=2: 1280x1024 is 640x512 logical pixels, 1920x1080 is 960x540.
  QTest::newRow("640x512 bare") << none << QRect(0, 0, 640, 512) << QPoint(8, 59);
  QTest::newRow("640x512 framed") << openbox << QRect(0, 0, 640, 512) << QPoint(7, 54);
  QTest::newRow("960x540 framed") << openbox << QRect(0, 0, 960, 540) << QPoint(71, 82);
  QTest::newRow("a panel on top") << openbox << QRect(0, 30, 960, 500) << QPoint(71, 72);
  // Too small to hold it: the available area's top-left corner.
  QTest::newRow("too small") << openbox << QRect(10, 20, 600, 400) << QPoint(11, 41);
}

void StartupCheckTest::staysOnTheScreen() {
  QFETCH(QMargins, frame);
  QFETCH(QRect, available);
  QFETCH(QPoint, at);
  QCOMPARE(placeOnScreen(kWindowGeometry.topLeft(), kWindowGeometry.size(), frame, available), at);
  // The same in both windows, on the test's own screen.
  WorkingFolder folder;
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  StartupCheck check(QStringLiteral("/nonexistent"));
  MainWindow main(quietServices());
  const QPoint expected = placeOnScreen(kWindowGeometry.topLeft(), kWindowGeometry.size(), QMargins(), screen);
  QCOMPARE(check.geometry().topLeft(), expected);
  QCOMPARE(main.geometry().topLeft(), expected);
}

void StartupCheckTest::closingTheInstructionsEndsTheProgram() {
  // With the instructions up, the check window is the program's only window:
  // closing it leaves none, which ends the program (checked on a real display
  // by the end-to-end test, where the event loop runs).
  auto* check = new StartupCheck(QStringLiteral("/nonexistent/Genie.acs"));
  QPointer<StartupCheck> alive = check;
  check->showAndActivate();
  ZARVO_TRY_COMPARE(check->outcome(), StartupCheck::Outcome::Instructions);
  check->close();
  ZARVO_TRY_VERIFY(alive.isNull());
  for (QWidget* w : QApplication::topLevelWidgets()) QVERIFY(!w->isVisible());
}

int main(int argc, char** argv) { return screens::testing::runWindowTest<StartupCheckTest>(argc, argv); }

#include "startupcheck_qtest.moc"
