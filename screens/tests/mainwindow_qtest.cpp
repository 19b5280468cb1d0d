// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window: its frame and controls, the brain list, the first
// activation, the name box, the door, the exit area and a game played through it.
#include <QAccessible>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QWindow>
#include <memory>
#include <string>
#include <vector>

#include "screens/FormWindow.h"
#include "screens/Look.h"
#include "screens/MainWindow.h"
#include "screens/tests/TestSupport.h"
#include "screens/Texts.h"
#include "platform/tests/WaitUntil.h"

using namespace screens;
using conversation::Control;
using conversation::Timer;
using screens::testing::WorkingFolder;

namespace {

// Where the window's client area belongs: at 71,90 where the framed window
// fits on the screen there, else moved just enough to fit (FormWindow).
QRect placeFor(const QWidget& w) {
  const QRect f = w.frameGeometry(), g = w.geometry();
  QMargins frame(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
  // On a scaled screen the frame's margins come rounded: a pixel of room each side.
  if (w.devicePixelRatio() > 1) frame += QMargins(1, 1, 1, 1);
  const QRect available = w.screen()->availableGeometry();
  const QRect place(placeOnScreen(QPoint(71, 90), QSize(632, 453), frame, available), QSize(632, 453));
  if (available.contains(QRect(71, 90, 632, 453).marginsAdded(frame))) return QRect(71, 90, 632, 453);
  return place;
}

const char* const kGreetingTail =
    " I am Zarvo the Zuzo Ruridu. Please scroll down my brain box and select a Brain. The main one is called Word.";

// A main window in a working folder of its own, with every call to the world
// outside recorded in one log, in order.
struct Fixture {
  WorkingFolder folder;
  std::vector<std::string> log;
  std::vector<std::string> spoken;
  std::unique_ptr<MainWindow> window;

  explicit Fixture(const std::vector<std::pair<QString, QByteArray>>& files = {}) {
    for (const auto& [name, bytes] : files) folder.write(name, bytes);
    MainWindowServices s;
    s.sendMusic = [this](const std::string& c) { log.push_back("music " + c); };
    s.endProgram = [this] { log.push_back("end"); };
    s.setUpCharacter = [this] {
      log.push_back("character set up after " +
                    std::to_string(window->printLayer()->printer().position().y() /
                                   window->printLayer()->printer().lineHeight()) +
                    " lines");
    };
    s.placeCharacter = [this](int l, int t) { log.push_back("place " + std::to_string(l) + "," + std::to_string(t)); };
    s.speak = [this](const std::string& text) {
      log.push_back("speak " + text);
      spoken.push_back(text);
    };
    window = std::make_unique<MainWindow>(s);
  }

  // Shows the window and waits for its first activation.
  void open() {
    window->showAndActivate();
    ZARVO_TRY_VERIFY(window->hasActivated());
  }

  // Types a name and goes through the door.
  void enter(const char* name) {
    open();
    QTest::keyClicks(window->player(), QString::fromLatin1(name));
    window->enterButton()->click();
  }

  bool logged(const std::string& entry) const { return std::find(log.begin(), log.end(), entry) != log.end(); }
};

QByteArray brain(const char* records, int top) {
  QByteArray b = " " + QByteArray::number(top) + " \r\n";
  return b + records;
}

// IS IT AN ANIMAL? with ROCK on the No side and DOG on the Yes side.
const QByteArray kAnimal = brain(" 1            IS IT AN ANIMAL?\r\n 2            ROCK\r\n 3            DOG\r\n", 3);

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void frame();
  void controls_data();
  void controls();
  void looks();
  void tabOrderAndStacking();
  void brainListIsReadOnceInNameOrder();
  void brainListShowsTheSuppliedNamesWhole();
  void firstActivationOnce();
  void nameBoxTyping_data();
  void nameBoxTyping();
  void nameBoxReturnDoesNothing();
  void enter_data();
  void enter();
  void enterByAccessKey();
  void exitArea();
  void wordBoxTakesTextByTheRule();
  void wordBoxTakesNoMoreThanItsLimit();
  void gameThroughTheWindow();
  void aClickOnTheChosenBrainStartsAnotherGame();
  void aWholeGameByKeys();
  void listKeysMoveTheHighlightOnly_data();
  void listKeysMoveTheHighlightOnly();
  void aDoubleClickOnABrainStartsOneGame();
  void accessibleNamesAndRoles_data();
  void accessibleNamesAndRoles();
  void theExitAreaCanBePressedByAssistiveTechnology();
  void drawsAtTheScreensPixelRatio();
};

void MainWindowTest::frame() {
  Fixture f;
  MainWindow& w = *f.window;
  QCOMPARE(w.objectName(), QStringLiteral("Zarvo"));
  QCOMPARE(w.windowTitle(), QString::fromLatin1(kMainCaption));
  QVERIFY(w.windowTitle().startsWith(QStringLiteral("   DR. ZARVO")));
  QVERIFY(w.windowTitle().endsWith(QStringLiteral("V8.32  (9-1-2000)")));
  // 9480 x 6795 twips at 1065, 1350: 632 x 453 pixels at 71, 90 where it
  // fits on the screen (on a small or scaled one, as near as fits); not resizable.
  QCOMPARE(w.geometry(), placeFor(w));
  if (!qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) QCOMPARE(w.geometry(), QRect(71, 90, 632, 453));
  QCOMPARE(w.minimumSize(), QSize(632, 453));
  QCOMPARE(w.maximumSize(), QSize(632, 453));
  const Qt::WindowFlags flags = w.windowFlags();
  QVERIFY(flags & Qt::WindowCloseButtonHint);
  QVERIFY(flags & Qt::WindowSystemMenuHint);
  QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
  QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
  QVERIFY(!w.windowIcon().isNull());
  QCOMPARE(w.windowIcon().availableSizes().value(0), QSize(32, 32));
  // Black ground, red print, the window's bold font.
  QCOMPARE(w.palette().color(QPalette::Window), QColor(Qt::black));
  QCOMPARE(w.printLayer()->colour(), QColor(0xFF, 0, 0));
  QCOMPARE(w.font(), windowFont());
  QCOMPARE(w.tag(), QStringLiteral("Play hitch.mid"));
  QVERIFY(w.picture().isNull());
  // Every timer idle.
  for (Timer t : conversation::kAllTimers) QCOMPARE(w.gameView().interval(t), 0);
}

void MainWindowTest::controls_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QRect>("twips");
  QTest::addColumn<bool>("shown");
  QTest::addColumn<bool>("enabled");
  auto row = [](const char* name, QRect r, bool shown, bool enabled) {
    QTest::newRow(name) << QString::fromLatin1(name) << r << shown << enabled;
  };
  row("Player", {1320, 5640, 1215, 285}, true, true);
  row("Enter", {5880, 5160, 615, 975}, true, true);
  row("House", {3000, 1440, 6465, 5385}, true, true);
  row("Exit", {1800, 2520, 1455, 3255}, true, true);
  row("brainBox", {4680, 1800, 1575, 615}, false, true);
  row("face", {3675, 3440, 1830, 2745}, false, true);
  row("Hat", {4080, 1080, 2850, 2040}, false, true);
  row("InputWord", {4320, 2160, 2295, 195}, false, false);
  row("No", {1200, 6000, 855, 855}, false, false);
  row("Yes", {2160, 6000, 855, 855}, false, false);
}

void MainWindowTest::controls() {
  QFETCH(QString, name);
  QFETCH(QRect, twips);
  QFETCH(bool, shown);
  QFETCH(bool, enabled);
  Fixture f;
  f.window->inputWord();  // the boxes hidden at the opening are made when first asked for
  auto* w = f.window->findChild<QWidget*>(name);
  QVERIFY(w);
  QCOMPARE(w->geometry(), twipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
  QCOMPARE(!w->isHidden(), shown);
  QCOMPARE(w->isEnabled(), enabled);
}

void MainWindowTest::looks() {
  Fixture f;
  MainWindow& w = *f.window;
  // The door: a cyan face, narrow bold caption with access key E.
  QCOMPARE(w.enterButton()->text(), QStringLiteral("&ENTER"));
  QCOMPARE(w.enterButton()->palette().color(QPalette::Button), QColor(0, 0xFF, 0xFF));
  QCOMPARE(w.enterButton()->font(), narrowFont());
  QCOMPARE(w.yesButton()->text(), QStringLiteral("&Yes"));
  QCOMPARE(w.noButton()->text(), QStringLiteral("&No"));
  for (QPushButton* b : {w.yesButton(), w.noButton(), w.enterButton()}) QVERIFY(!b->autoDefault() && !b->isDefault());
  // The name box: light orange, centred, empty, no length limit worth the name.
  QCOMPARE(w.player()->palette().color(QPalette::Base), QColor(0xFF, 0xC0, 0x80));
  QCOMPARE(w.player()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  QVERIFY(w.player()->text().isEmpty());
  QCOMPARE(w.player()->maxLength(), 32767);
  // The word box: light green, red, centred, no border.
  QCOMPARE(w.inputWord()->palette().color(QPalette::Base), QColor(0x80, 0xFF, 0x80));
  QCOMPARE(w.inputWord()->palette().color(QPalette::Text), QColor(0xFF, 0, 0));
  QCOMPARE(w.inputWord()->document()->defaultTextOption().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  QCOMPARE(w.inputWord()->frameShape(), QFrame::NoFrame);
  QVERIFY(w.inputWord()->toPlainText().isEmpty());
  // The brain list: red names in a flat border.
  QCOMPARE(w.brainList()->palette().color(QPalette::Text), QColor(0xFF, 0, 0));
  QCOMPARE(w.brainList()->frameShadow(), QFrame::Plain);
  QCOMPARE(w.brainList()->lineWidth(), 1);
  // The pictures: the house stretched, the hat and the face at their own sizes.
  QVERIFY(w.house()->hasScaledContents());
  QCOMPARE(w.house()->pixmap().size(), QSize(391, 343));
  // The hidden ones are decoded when first shown.
  QVERIFY(w.hat()->pixmap().isNull() && w.faceBox()->pixmap().isNull());
  QCOMPARE(w.faceBox()->size(), QSize(122, 183));
  w.gameView().setVisible(Control::Hat, true);
  w.gameView().setVisible(Control::face, true);
  QCOMPARE(w.hat()->pixmap().size(), QSize(190, 136));
  QCOMPARE(w.faceBox()->pixmap().size(), QSize(122, 183));
  QCOMPARE(w.faceBox()->size(), QSize(122, 183));
  QCOMPARE(w.faceBox()->frameShape(), QFrame::NoFrame);
}

void MainWindowTest::tabOrderAndStacking() {
  Fixture f;
  MainWindow& w = *f.window;
  const QList<QWidget*> order = {w.yesButton(), w.noButton(),    w.inputWord(), w.faceBox(),
                                 w.brainList(), w.enterButton(), w.player()};
  for (int i = 0; i + 1 < order.size(); ++i) {
    QWidget* next = order[i]->nextInFocusChain();
    while (next->focusPolicy() == Qt::NoFocus || next->parentWidget() != &w) next = next->nextInFocusChain();
    QCOMPARE(next, order[i + 1]);
  }
  // Later children lie above earlier ones: the boxes, buttons, list and face
  // above the pictures, the printed text between the two.
  const QObjectList kids = w.children();
  auto z = [&kids](QWidget* c) { return kids.indexOf(c); };
  for (QWidget* picture :
       {static_cast<QWidget*>(w.house()), static_cast<QWidget*>(w.hat()), static_cast<QWidget*>(w.exitArea())}) {
    QVERIFY(z(picture) < z(w.printLayer()));
    for (QWidget* control : order) QVERIFY(z(picture) < z(control));
  }
  for (QWidget* control : order) QVERIFY(z(w.printLayer()) < z(control));
  QVERIFY(w.printLayer()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

void MainWindowTest::brainListIsReadOnceInNameOrder() {
  Fixture f({{"word.brn", kAnimal},
             {"Animal.brn", kAnimal},
             {"Country.BRN", kAnimal},
             {"notes.txt", "x"},
             {"brn", "x"},
             {"x.brnn", "x"},
             {".hidden.brn", kAnimal}});
  QDir(f.folder.path(".")).mkdir(QStringLiteral("folder.brn"));
  f.folder.write("later.brn", kAnimal);  // after the window read the folder
  QListWidget* list = f.window->brainList();
  QStringList names;
  for (int i = 0; i < list->count(); ++i) names << list->item(i)->text();
  QCOMPARE(names, (QStringList{"Animal.brn", "Country.BRN", "word.brn"}));
}

void MainWindowTest::brainListShowsTheSuppliedNamesWhole() {
  // The supplied brains, more than the list shows at once: the scroll bar
  // comes, and every name still ends before it.
  Fixture f({{"Word.brn", kAnimal},
             {"State.brn", kAnimal},
             {"Country.brn", kAnimal},
             {"President.brn", kAnimal},
             {"Xtra.brn", kAnimal}});
  f.enter("bob");
  QListWidget* list = f.window->brainList();
  QCOMPARE(list->count(), 5);
  ZARVO_TRY_VERIFY(list->verticalScrollBar()->isVisible());
  const QRect viewport = list->viewport()->rect();
  QScrollBar* bar = list->verticalScrollBar();
  QVERIFY(bar->mapTo(list, QPoint(0, 0)).x() > list->viewport()->mapTo(list, viewport.topRight()).x());
  // An item's text starts after the style's margin and must end inside the
  // viewport, which ends where the scroll bar begins.
  const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
  for (int i = 0; i < list->count(); ++i) {
    QListWidgetItem* item = list->item(i);
    const QRect cell = list->visualItemRect(item);
    const int textEnd = cell.left() + margin + list->fontMetrics().horizontalAdvance(item->text());
    QVERIFY2(textEnd <= viewport.right() + 1, qPrintable(QStringLiteral("%1 ends at %2, the viewport at %3")
                                                             .arg(item->text())
                                                             .arg(textEnd)
                                                             .arg(viewport.right() + 1)));
  }
}

void MainWindowTest::firstActivationOnce() {
  Fixture f;
  QPointer<QWidget> check = new QWidget;
  check->setAttribute(Qt::WA_DeleteOnClose);
  check->show();
  f.window->setStartupCheck(check);
  f.log.push_back("shown");
  f.open();
  ZARVO_TRY_VERIFY(check.isNull());

  // The check window closed, the tune started, the 34 prints made (33 lines),
  // the character set up, the focus in the name box: in that order.
  const std::vector<std::string> expected = {"shown", "music Play hitch.mid", "character set up after 33 lines"};
  QCOMPARE(f.log, expected);
  QCOMPARE(f.window->printLayer()->printer().runs().size(), 24);
  QCOMPARE(f.window->focusWidget(), static_cast<QWidget*>(f.window->player()));

  // Activation again (after another program had the focus) repeats nothing.
  QEvent deactivate(QEvent::WindowDeactivate), activate(QEvent::WindowActivate);
  QApplication::sendEvent(f.window.get(), &deactivate);
  QApplication::sendEvent(f.window.get(), &activate);
  f.window->hide();
  f.window->showAndActivate();
  QTest::qWait(20);
  QCOMPARE(f.log, expected);
  QCOMPARE(f.window->printLayer()->printer().runs().size(), 24);
}

void MainWindowTest::nameBoxTyping_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("shown");
  QTest::newRow("small letters become capitals") << "bob"
                                                 << "BOB";
  QTest::newRow("digits and punctuation stay") << "r2-d2, jr."
                                               << "R2-D2, JR.";
  QTest::newRow("letters of the code page beyond a-z")
      << QString::fromUtf8("zoë œuvre") << QString::fromUtf8("ZOË ŒUVRE");
  QTest::newRow("letters without a capital in the code page stay")
      << QString::fromUtf8("ßµ") << QString::fromUtf8("ßµ");
  QTest::newRow("letters outside the code page become their base letter")
      << QString::fromUtf8("łódź ő") << QString::fromUtf8("LÓDZ O");
  QTest::newRow("other characters outside the code page become ?") << QString::fromUtf8("ДŁ☃") << "?L?";
}

void MainWindowTest::nameBoxTyping() {
  QFETCH(QString, typed);
  QFETCH(QString, shown);
  Fixture f;
  f.open();
  for (QChar c : typed)
    QTest::sendKeyEvent(QTest::KeyAction::Click, f.window->player(), Qt::Key_unknown, QString(c), Qt::NoModifier);
  QCOMPARE(f.window->player()->text(), shown);

  // Pasted text follows the same rule as typed text.
  f.window->player()->clear();
  QApplication::clipboard()->setText(typed);
  f.window->player()->paste();
  QCOMPARE(f.window->player()->text(), shown);
}

void MainWindowTest::nameBoxReturnDoesNothing() {
  Fixture f;
  f.open();
  QSignalSpy clicked(f.window->enterButton(), &QPushButton::clicked);
  QTest::keyClicks(f.window->player(), QStringLiteral("al"));
  QTest::keyClick(f.window->player(), Qt::Key_Return);
  QTest::keyClick(f.window->player(), Qt::Key_Enter);
  QTest::keyClicks(f.window->player(), QStringLiteral("x"));
  QCOMPARE(clicked.count(), 0);
  QCOMPARE(f.window->player()->text(), QStringLiteral("ALX"));
  QVERIFY(!f.window->player()->isHidden());
  // The handler itself: capitals for a-z, everything else unchanged.
  for (auto [in, out] : {std::pair{'a', 'A'}, {'z', 'Z'}, {'A', 'A'}, {'5', '5'}, {13, 13}, {8, 8}}) {
    int code = in;
    f.window->Player_KeyPress(code);
    QCOMPARE(code, int(out));
  }
}

void MainWindowTest::enter_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QByteArray>("name");
  QTest::newRow("a typed name, in capitals") << "bob" << QByteArray("BOB");
  QTest::newRow("no name: Dedozi") << "" << QByteArray("Dedozi");
  QTest::newRow("blanks are a name") << "   " << QByteArray("   ");
  QTest::newRow("a name of the code page") << QString::fromUtf8("zoë") << QByteArray("ZO\xCB");
}

void MainWindowTest::enter() {
  QFETCH(QString, typed);
  QFETCH(QByteArray, name);
  Fixture f;
  f.folder.write("office.gif", testing::tinyGif(632, 453));
  f.open();
  for (QChar c : typed)
    QTest::sendKeyEvent(QTest::KeyAction::Click, f.window->player(), Qt::Key_unknown, QString(c), Qt::NoModifier);
  f.log.clear();
  f.window->enterButton()->click();
  MainWindow& w = *f.window;

  const std::string greeting = "Hello, " + name.toStdString() + kGreetingTail;
  const std::vector<std::string> expected = {"music Stop hitch.mid", "place 320,220", "speak " + greeting};
  QCOMPARE(f.log, expected);
  QCOMPARE(w.tag(), QStringLiteral("Stop hitch.mid"));
  QCOMPARE(w.playerName(), name.toStdString());
  QCOMPARE(w.conversation().playerName(), name.toStdString());
  // The opening screen goes; the office, the list and the face come.
  QVERIFY(w.player()->isHidden() && !w.player()->isEnabled());
  QVERIFY(w.house()->isHidden());
  QVERIFY(w.enterButton()->isHidden());
  QVERIFY(w.printLayer()->printer().runs().isEmpty());
  QCOMPARE(w.picture().size(), QSize(632, 453));
  QCOMPARE(w.grab().toImage().pixelColor(0, 0), QColor(Qt::red));
  QVERIFY(!w.brainList()->isHidden());
  QVERIFY(!w.faceBox()->isHidden());
  for (Control c : {Control::Yes, Control::No, Control::InputWord, Control::Hat}) QVERIFY(!w.gameView().isVisible(c));
  QVERIFY(!w.exitArea()->isHidden());
  // 70 talk ticks on the 100 ms clock.
  QCOMPARE(w.conversation().talkTicks(), 70);
  QCOMPARE(w.gameView().interval(Timer::Animation), 100);
}

void MainWindowTest::enterByAccessKey() {
  Fixture f;
  f.open();
  QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
  QTest::keyClicks(f.window->player(), QStringLiteral("al"));
  QTest::keyClick(f.window->player(), Qt::Key_E, Qt::AltModifier);
  ZARVO_TRY_VERIFY(f.window->player()->isHidden());
  QCOMPARE(f.window->playerName(), std::string("AL"));
}

void MainWindowTest::exitArea() {
  Fixture f;
  f.open();
  QWindow* handle = f.window->windowHandle();
  const QRect area = f.window->exitArea()->geometry();
  // The name box lies over the lower end of the area and takes its own clicks.
  const QPoint onName = f.window->player()->geometry().topLeft() + QPoint(40, 4);
  QVERIFY(area.contains(onName));
  QTest::mouseClick(handle, Qt::LeftButton, {}, onName);
  QVERIFY(!f.logged("end"));
  // Invisible but clickable on the opening screen, over the printed text...
  const QImage withArea = f.window->grab().toImage();
  f.window->exitArea()->hide();
  QCOMPARE(f.window->grab().toImage(), withArea);
  f.window->exitArea()->show();
  QTest::mouseClick(handle, Qt::LeftButton, {}, area.topLeft() + QPoint(5, 5));
  QVERIFY(f.logged("end"));
  // ... and in the game.
  f.log.clear();
  f.window->enterButton()->click();
  QTest::mouseClick(handle, Qt::LeftButton, {}, area.center());
  QVERIFY(f.logged("end"));
  // A right click is no click.
  f.log.clear();
  QTest::mouseClick(handle, Qt::RightButton, {}, area.center());
  QVERIFY(!f.logged("end"));
}

void MainWindowTest::wordBoxTakesTextByTheRule() {
  Fixture f;
  f.open();
  WordBox* box = f.window->inputWord();
  box->show();
  box->setEnabled(true);
  box->setFocus();
  QTest::keyClicks(box, QStringLiteral("cat"));
  QCOMPARE(box->toPlainText(), QStringLiteral("CAT"));
  // What the key handler saw: the text before each key.
  QCOMPARE(f.window->conversation().typedText(), std::string("CA"));
  QApplication::clipboard()->setText(QString::fromUtf8(" né ☃"));
  box->paste();
  QCOMPARE(box->toPlainText(), QString::fromUtf8("CAT NÉ ?"));
  QTest::keyClick(box, Qt::Key_Return);
  QCOMPARE(f.window->gameView().text(Control::InputWord), std::string("CAT N\xC9 ?\r\n"));
  f.window->gameView().setText(Control::InputWord, "");
  QVERIFY(box->toPlainText().isEmpty());
}

void MainWindowTest::wordBoxTakesNoMoreThanItsLimit() {
  Fixture f;
  f.open();
  WordBox* box = f.window->inputWord();
  box->show();
  box->setEnabled(true);
  box->setFocus();
  const int max = WordBox::kMaxChars;
  // A paste takes what fits, in the box's rule...
  QApplication::clipboard()->setText(QString(max - 2, QLatin1Char('a')) + QStringLiteral("bcdef"));
  box->paste();
  QCOMPARE(box->toPlainText(), QString(max - 2, QLatin1Char('A')) + QStringLiteral("BC"));
  // ... and a full box takes no further key, line break or paste.
  for (int key : {int(Qt::Key_X), int(Qt::Key_Return)}) QTest::keyClick(box, Qt::Key(key));
  box->paste();
  QCOMPARE(box->toPlainText().size(), max);
  QVERIFY(box->toPlainText().endsWith(QStringLiteral("BC")));
  // Room made again is taken again, also over a selection.
  QTest::keyClick(box, Qt::Key_Backspace);
  QTest::keyClick(box, Qt::Key_Z);
  QVERIFY(box->toPlainText().endsWith(QStringLiteral("BZ")));
  box->selectAll();
  QTest::keyClick(box, Qt::Key_Q);
  QCOMPARE(box->toPlainText(), QStringLiteral("Q"));
}

void MainWindowTest::gameThroughTheWindow() {
  // A lost game taught through the window's own controls: the answers are
  // clicked, the word and question typed; the file is rewritten at the end.
  Fixture f({{"Animal.brn", kAnimal}});
  f.enter("bob");
  MainWindow& w = *f.window;
  auto settle = [&w] {
    // Every armed step runs; the talk clock is left to the test.
    ZARVO_TRY_VERIFY(std::all_of(conversation::kAllTimers.begin(), conversation::kAllTimers.end(),
                                 [&w](Timer t) { return t == Timer::Animation || w.gameView().interval(t) == 0; }));
  };
  auto click = [&w, &settle](QPushButton* b) {
    b->setEnabled(true);  // not waiting out the talk ticks
    QTest::mouseClick(b, Qt::LeftButton);
    settle();
  };

  QListWidget* list = w.brainList();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
  settle();
  QVERIFY(list->isHidden());
  QVERIFY(!w.yesButton()->isHidden() && !w.hat()->isHidden());
  click(w.yesButton());  // ready: the root question
  click(w.noButton());   // not an animal: ROCK?
  click(w.noButton());   // wrong
  QVERIFY(!w.inputWord()->isHidden() && w.inputWord()->isEnabled());
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.inputWord()));
  // Slips on the way: Return in an empty box and in one of blanks and "?",
  // the word typed with a "?", and Return pressed twice after the word. A
  // Return never puts a line break into the box, and a slip arms nothing.
  auto slip = [&w, &f](const QString& typed) {
    const std::size_t heard = f.spoken.size();
    QTest::keyClicks(w.inputWord(), typed);
    QTest::keyClick(w.inputWord(), Qt::Key_Return);
    QVERIFY(w.inputWord()->toPlainText().isEmpty());
    QCOMPARE(w.inputWord()->document()->blockCount(), 1);
    for (Timer t : conversation::kAllTimers)
      if (t != Timer::Animation) QCOMPARE(w.gameView().interval(t), 0);
    QCOMPARE(f.spoken.size(), heard);
  };
  slip(QString());
  slip(QStringLiteral(" ? "));
  QTest::keyClicks(w.inputWord(), QStringLiteral("sand?"));
  QTest::keyClick(w.inputWord(), Qt::Key_Return);
  QCOMPARE(w.inputWord()->toPlainText(), QStringLiteral("SAND?"));
  QCOMPARE(w.gameView().interval(Timer::NewClue), 1);
  settle();
  QVERIFY(w.inputWord()->toPlainText().isEmpty());
  slip(QString());
  QTest::keyClicks(w.inputWord(), QStringLiteral("is it fine"));
  QTest::keyClick(w.inputWord(), Qt::Key_Return);
  settle();
  QVERIFY(w.inputWord()->isHidden());
  click(w.yesButton());  // the question describes SAND

  // clang-format off
  const std::vector<std::string> expected = {
      "Hello, BOB" + std::string(kGreetingTail),
      "Think of a Animal and I will try to Guess it, ready?",
      "IS IT AN ANIMAL?",
      "Well, BOB, I think your word is", "ROCK", "Am I right?",
      "I know I am close, Please type your word in my Brain and hit enter",
      "Type a question that will help me tell ", "SAND", "from", "ROCK",
      "Does the question", "IS IT FINE?", "describe", "SAND",
      "Thanks BOB, That word has been added to my Brain."};
  QCOMPARE(f.spoken, expected);
  // clang-format on
  QCOMPARE(f.folder.read("Animal.brn"),
           QByteArray(" 5 \r\n 1            IS IT AN ANIMAL?\r\n 2            IS IT FINE?\r\n"
                      " 3            DOG\r\n 4            ROCK\r\n 5            SAND\r\n"));
  QVERIFY(!list->isHidden());
}

void MainWindowTest::aClickOnTheChosenBrainStartsAnotherGame() {
  Fixture f({{"Animal.brn", kAnimal}, {"Other.brn", kAnimal}});
  f.enter("");
  MainWindow& w = *f.window;
  QListWidget* list = w.brainList();
  const QPoint second = list->visualItemRect(list->item(1)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
  ZARVO_TRY_COMPARE(f.spoken.back(), std::string("Think of a Other and I will try to Guess it, ready?"));
  // Said right at the guess, so that the list comes back with the same name selected.
  w.yesButton()->setEnabled(true);
  QTest::mouseClick(w.yesButton(), Qt::LeftButton);
  ZARVO_TRY_COMPARE(f.spoken.back(), std::string("IS IT AN ANIMAL?"));
  w.yesButton()->setEnabled(true);
  QTest::mouseClick(w.yesButton(), Qt::LeftButton);
  ZARVO_TRY_COMPARE(f.spoken.back(), std::string("Am I right?"));
  w.yesButton()->setEnabled(true);
  QTest::mouseClick(w.yesButton(), Qt::LeftButton);
  ZARVO_TRY_VERIFY(!list->isHidden());
  QCOMPARE(list->currentRow(), 1);
  f.spoken.clear();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
  ZARVO_TRY_COMPARE(f.spoken, std::vector<std::string>{"Think of a Other and I will try to Guess it, ready?"});
}

namespace {

// A key to the widget with the focus, or to the window when none has it.
void key(MainWindow& w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
  QWidget* target = w.focusWidget();
  QTest::keyClick(target ? target : &w, k, m);
}

// Every armed step runs; the talk clock is left to the caller.
void settle(MainWindow& w) {
  ZARVO_TRY_VERIFY(std::all_of(conversation::kAllTimers.begin(), conversation::kAllTimers.end(),
                               [&w](Timer t) { return t == Timer::Animation || w.gameView().interval(t) == 0; }));
}

// The talk ticks, run at once until Dr. Zarvo is silent and Yes and No are
// enabled again; the last one disables them and enables them again in one
// go, as every tick does while the game waits.
void talkOut(MainWindow& w) {
  do {
    w.conversation().onTimer(Timer::Animation);
  } while (w.conversation().talkTicks() > 0);
  w.conversation().onTimer(Timer::Animation);
}

QWidget* focused(MainWindow& w) { return w.focusWidget(); }

}  // namespace

void MainWindowTest::aWholeGameByKeys() {
  // The game lost and taught with the keys alone; the focus is where the
  // next key is wanted at every step.
  Fixture f({{"Animal.brn", kAnimal}, {"Other.brn", kAnimal}});
  f.open();
  QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
  MainWindow& w = *f.window;
  QListWidget* list = w.brainList();
  QTest::keyClicks(w.player(), QStringLiteral("bob"));
  key(w, Qt::Key_E, Qt::AltModifier);
  // Past the door: the list, its first brain highlighted.
  ZARVO_TRY_VERIFY(!list->isHidden());
  QCOMPARE(focused(w), static_cast<QWidget*>(list));
  QCOMPARE(list->currentRow(), 0);
  QVERIFY(list->item(0)->isSelected());
  key(w, Qt::Key_Down);
  key(w, Qt::Key_Up);
  // Chosen while Dr. Zarvo still greets: Yes is disabled, and the focus
  // waits for it rather than passing to the next control (the face).
  w.conversation().onTimer(Timer::Animation);
  QVERIFY(!w.yesButton()->isEnabled());
  key(w, Qt::Key_Return);
  QCOMPARE(focused(w), static_cast<QWidget*>(nullptr));
  settle(w);
  QVERIFY(list->isHidden());
  QCOMPARE(f.spoken.back(), std::string("Think of a Animal and I will try to Guess it, ready?"));
  // The game starts on Yes; Yes cannot hold the focus while it is disabled
  // during the talk, and has it again after.
  w.conversation().onTimer(Timer::Animation);
  QVERIFY(!w.yesButton()->isEnabled());
  QVERIFY(!w.yesButton()->hasFocus());
  talkOut(w);
  QCOMPARE(focused(w), static_cast<QWidget*>(w.yesButton()));
  key(w, Qt::Key_Space);  // ready
  settle(w);
  QCOMPARE(f.spoken.back(), std::string("IS IT AN ANIMAL?"));
  talkOut(w);
  // The player's own move to No holds through the talk that follows.
  key(w, Qt::Key_Tab);
  QCOMPARE(focused(w), static_cast<QWidget*>(w.noButton()));
  key(w, Qt::Key_Space);  // not an animal
  settle(w);
  QCOMPARE(f.spoken.back(), std::string("Am I right?"));
  talkOut(w);
  QCOMPARE(focused(w), static_cast<QWidget*>(w.noButton()));
  key(w, Qt::Key_N, Qt::AltModifier);  // wrong (an access key clicks a moment later)
  ZARVO_TRY_VERIFY(!w.inputWord()->isHidden());
  QCOMPARE(focused(w), static_cast<QWidget*>(w.inputWord()));
  QTest::keyClicks(focused(w), QStringLiteral("sand"));
  key(w, Qt::Key_Return);
  settle(w);
  QTest::keyClicks(focused(w), QStringLiteral("is it fine"));
  key(w, Qt::Key_Return);
  settle(w);
  // The word box goes; Yes takes the answer to the question.
  QVERIFY(w.inputWord()->isHidden());
  talkOut(w);
  QCOMPARE(focused(w), static_cast<QWidget*>(w.yesButton()));
  key(w, Qt::Key_Y, Qt::AltModifier);  // the question describes SAND
  ZARVO_TRY_COMPARE(f.spoken.back(), std::string("Thanks BOB, That word has been added to my Brain."));
  QCOMPARE(f.folder.read("Animal.brn"),
           QByteArray(" 5 \r\n 1            IS IT AN ANIMAL?\r\n 2            IS IT FINE?\r\n"
                      " 3            DOG\r\n 4            ROCK\r\n 5            SAND\r\n"));
  // The list again, on the brain just played.
  QVERIFY(!list->isHidden());
  QCOMPARE(focused(w), static_cast<QWidget*>(list));
  QCOMPARE(list->currentRow(), 0);
  QVERIFY(list->item(0)->isSelected());
  // Another brain by its letter, chosen with Space.
  key(w, Qt::Key_O);
  QCOMPARE(list->currentRow(), 1);
  key(w, Qt::Key_Space);
  settle(w);
  QCOMPARE(f.spoken.back(), std::string("Think of a Other and I will try to Guess it, ready?"));
}

void MainWindowTest::listKeysMoveTheHighlightOnly_data() {
  QTest::addColumn<QList<int>>("keys");
  QTest::addColumn<int>("row");
  QTest::newRow("Down") << QList<int>{Qt::Key_Down} << 1;
  QTest::newRow("Down past the end") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down} << 2;
  QTest::newRow("Up at the top") << QList<int>{Qt::Key_Up} << 0;
  QTest::newRow("End") << QList<int>{Qt::Key_End} << 2;
  QTest::newRow("End, Home") << QList<int>{Qt::Key_End, Qt::Key_Home} << 0;
  QTest::newRow("a letter") << QList<int>{Qt::Key_W} << 2;
}

void MainWindowTest::listKeysMoveTheHighlightOnly() {
  QFETCH(QList<int>, keys);
  QFETCH(int, row);
  Fixture f({{"Animal.brn", kAnimal}, {"Other.brn", kAnimal}, {"Word.brn", kAnimal}});
  f.enter("");
  MainWindow& w = *f.window;
  QListWidget* list = w.brainList();
  QCOMPARE(focused(w), static_cast<QWidget*>(list));
  const std::size_t heard = f.spoken.size();
  for (int k : keys) key(w, Qt::Key(k));
  QCOMPARE(list->currentRow(), row);
  QVERIFY(list->item(row)->isSelected());
  QVERIFY(!list->isHidden());
  QCOMPARE(w.gameView().interval(Timer::Main), 0);
  QTest::qWait(1);  // a step armed by mistake would run now
  QCOMPARE(f.spoken.size(), heard);
  // Enter on the keypad chooses the highlighted brain.
  key(w, Qt::Key_Enter, Qt::KeypadModifier);
  QVERIFY(list->isHidden());
  QCOMPARE(w.gameView().chosenBrain(), list->item(row)->text().toStdString());
}

void MainWindowTest::aDoubleClickOnABrainStartsOneGame() {
  Fixture f({{"Animal.brn", kAnimal}});
  f.enter("");
  QListWidget* list = f.window->brainList();
  const QPoint at = list->viewport()->mapTo(f.window.get(), list->visualItemRect(list->item(0)).center());
  QTest::mouseDClick(f.window->windowHandle(), Qt::LeftButton, {}, at);
  settle(*f.window);
  QTest::qWait(1);
  QCOMPARE(std::count(f.spoken.begin(), f.spoken.end(), "Think of a Animal and I will try to Guess it, ready?"), 1);
}

void MainWindowTest::accessibleNamesAndRoles_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("role");
  QTest::newRow("name box") << "Player"
                            << "Your name" << int(QAccessible::EditableText);
  QTest::newRow("door") << "Enter"
                        << "Enter" << int(QAccessible::Button);
  QTest::newRow("exit area") << "Exit"
                             << "Exit" << int(QAccessible::Button);
  QTest::newRow("brain list") << "brainBox"
                              << "Brains" << int(QAccessible::List);
  QTest::newRow("word box") << "InputWord"
                            << "Your word or question" << int(QAccessible::EditableText);
  QTest::newRow("Yes") << "Yes"
                       << "Yes" << int(QAccessible::Button);
  QTest::newRow("No") << "No"
                      << "No" << int(QAccessible::Button);
  QTest::newRow("face") << "face"
                        << "Dr. Zarvo" << int(QAccessible::Graphic);
}

void MainWindowTest::accessibleNamesAndRoles() {
  QFETCH(QString, control);
  QFETCH(QString, name);
  QFETCH(int, role);
  Fixture f;
  f.open();
  auto* widget = f.window->findChild<QWidget*>(control);
  QVERIFY(widget);
  if (widget->isHidden()) widget->show();  // a picture gets its picture when shown
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
  QVERIFY(a);
  QCOMPARE(a->text(QAccessible::Name), name);
  QCOMPARE(int(a->role()), role);
}

void MainWindowTest::theExitAreaCanBePressedByAssistiveTechnology() {
  Fixture f;
  f.open();
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(f.window->exitArea());
  QVERIFY(a && a->actionInterface());
  QCOMPARE(a->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
  QVERIFY(!f.logged("end"));
  a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  QVERIFY(f.logged("end"));
  // Still nothing for the eye or the keys.
  QCOMPARE(f.window->exitArea()->focusPolicy(), Qt::NoFocus);
  // The opening text is there to be read.
  QAccessibleInterface* printed = QAccessible::queryAccessibleInterface(f.window->printLayer());
  QVERIFY(printed && printed->textInterface());
  const QString text = printed->textInterface()->text(0, -1);
  QVERIFY2(text.count(QLatin1Char('\n')) >= 30, qPrintable(text));  // blank lines too
  QCOMPARE(printed->text(QAccessible::Name), text);
}

void MainWindowTest::drawsAtTheScreensPixelRatio() {
  // The same layout in device-independent pixels whatever the screen's pixel
  // ratio (run again with QT_SCALE_FACTOR=2); the drawing gets the finer pixels.
  Fixture f;
  f.open();
  const qreal dpr = f.window->devicePixelRatioF();
  if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) QCOMPARE(dpr, qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
  // Shown, the frame's margins may come without the window hearing of them
  // (its place as made is checked in frame()): its corner stays on the screen.
  QVERIFY(f.window->screen()->availableGeometry().contains(f.window->frameGeometry().topLeft()));
  QCOMPARE(f.window->player()->geometry(), QRect(88, 376, 81, 19));
  const QImage shot = f.window->grab().toImage();
  QCOMPARE(shot.size(), (QSize(632, 453) * dpr));
  // The last line of the opening text, at 6240 twips, is drawn there in red.
  bool red = false;
  for (int y = int(416 * dpr); y < int(429 * dpr); ++y)
    for (int x = 0; x < int(200 * dpr); ++x)
      if (shot.pixelColor(x, y).red() > 200 && shot.pixelColor(x, y).green() < 60) red = true;
  QVERIFY(red);
}

int main(int argc, char** argv) { return screens::testing::runWindowTest<MainWindowTest>(argc, argv); }

#include "mainwindow_qtest.moc"
