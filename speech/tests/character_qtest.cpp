// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The speaking character in the game window: place, size, shape, balloon,
// voice, and what happens when its file is bad. Its animations run on a
// virtual clock: the tests move time on, never wait for it.
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>
#include <memory>

#include "speech/CharacterFile.h"
#include "speech/CharacterWindow.h"
#include "speech/SpeakingCharacter.h"
#include "speech/WordBalloon.h"
#include "speech/tests/FakeVoice.h"
#include "speech/tests/SeededRandom.h"
#include "timing/VirtualClock.h"
#include "speech/tests/SpeechTestMain.h"

using namespace speech;

namespace {

// Where the game puts the genie's frame (Left 320, Top 220 with the client
// area counted at 71,90), and the controls of the game screen, in the game
// window's pixels.
const QPoint kFrame(320 - 71, 220 - 90);
struct Control {
  const char* name;
  QRect rect;
};
// clang-format off
const Control kControls[] = {
    {"brain list", QRect(312, 120, 105, 41)},
    {"word box", QRect(288, 144, 153, 13)},
    {"No", QRect(80, 400, 57, 57)},
    {"Yes", QRect(144, 400, 57, 57)},
    {"face", QRect(245, 229, 122, 183)},
};
// clang-format on

const char kGreeting[] =
    "Hello, BOB I am Zarvo the Zuzo Ruridu. Please scroll down my brain box and select a Brain. "
    "The main one is called Word.";

QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class CharacterTest : public QObject {
  Q_OBJECT

  // The clock and the random source outlive every window that uses them.
  std::unique_ptr<timing::VirtualClock> clock_;
  std::unique_ptr<SeededRandom> random_;
  std::unique_ptr<QWidget> game_;
  std::unique_ptr<FakeVoice> voice_;
  SpeakingCharacter* agent_ = nullptr;  // a child of game_

  Timing timing() const { return {clock_.get(), random_.get()}; }

  // Stand-ins for the game screen's controls, which the game asks the balloon
  // to keep clear of.
  QList<QWidget*> addControls(Character* genie) {
    QList<QWidget*> controls;
    for (const Control& c : kControls) {
      auto* control = new QWidget(game_.get());
      control->setObjectName(QString::fromLatin1(c.name));
      control->setGeometry(c.rect);
      control->show();
      controls.push_back(control);
    }
    genie->keepClear(controls);
    return controls;
  }

  // The game's set-up: load, item, language, size, the controls to keep
  // clear, show; then the place the game gives it. Waits for the entrance to end.
  Character* setUpGenie(bool place = true) {
    if (!agent_->Load("Genie", "Genie.acs")) {
      qWarning("%s", qPrintable(agent_->lastError()));
      return nullptr;
    }
    Character* genie = agent_->Item("Genie");
    genie->LanguageID(1033);
    genie->Height(0);
    genie->Width(0);
    addControls(genie);
    genie->Show();
    if (place) {
      genie->Left(320);
      genie->Top(220);
    }
    if (genie->window() && !clock_->advanceUntil([&] { return !genie->window()->isAppearing(); }, 3000)) {
      return nullptr;
    }
    return genie;
  }

 private slots:
  void initTestCase() { quietPlatformNotes(); }

  void init() {
    clock_ = std::make_unique<timing::VirtualClock>();
    random_ = std::make_unique<SeededRandom>();
    game_ = std::make_unique<QWidget>();
    game_->setWindowTitle("game");
    game_->setGeometry(QRect(71, 90, 632, 453));
    game_->show();
    game_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(game_.get()));
    voice_ = std::make_unique<FakeVoice>();
    agent_ = new SpeakingCharacter(game_.get(), voice_.get(), timing());
    agent_->setCharsFolder(QFileInfo(ZARVO_GENIE_ACS).absolutePath());
  }

  void cleanup() {
    game_.reset();  // takes the agent and every character window with it
    agent_ = nullptr;
    voice_.reset();
    random_.reset();
    clock_.reset();
  }

  void findsTheFileInTheCharsFolder() {
    // Without being told, the folder is the one the start-up check looks in.
    SpeakingCharacter plain(nullptr, voice_.get(), timing());
    QCOMPARE(QFileInfo(plain.charsFolder()).canonicalFilePath(),
             QFileInfo(QFileInfo(ZARVO_GENIE_ACS).absolutePath()).canonicalFilePath());
    QVERIFY2(plain.Load("Genie", "Genie.acs"), qPrintable(plain.lastError()));
    QVERIFY(plain.Load("Genie", "c:/windows/msagent/chars/Genie.acs"));

    QTemporaryDir dir;
    QVERIFY(QFile::copy(ZARVO_GENIE_ACS, dir.filePath("GENIE.ACS")));
    plain.setCharsFolder(dir.path());
    QVERIFY2(plain.Load("Other", "genie.acs"), qPrintable(plain.lastError()));  // letter case ignored
    QVERIFY(plain.Item("OTHER")->hasFigure());
    QVERIFY(plain.Load("Third", dir.filePath("GENIE.ACS")));  // an absolute path as given
    QVERIFY(!plain.Load("Fourth", "Missing.acs"));
    QVERIFY(plain.lastError().contains("Missing.acs"));
  }

  void standsWhereTheGamePutsIt() {
    Character* genie = setUpGenie();
    QVERIFY(genie && genie->hasFigure());
    QCOMPARE(agent_->Item("GENIE"), genie);
    QCOMPARE(genie->naturalSize(), QSize(260, 240));
    QCOMPARE(genie->window()->geometry(), QRect(kFrame, QSize(260, 240)));
    QVERIFY(genie->window()->isVisible());
    QCOMPARE(genie->window()->parentWidget(), game_.get());

    genie->Left(10);
    QCOMPARE(genie->window()->pos(), QPoint(10 - 71, 130));
    genie->Top(-30);  // partly outside the window is allowed: the window cuts it off
    QCOMPARE(genie->window()->pos(), QPoint(10 - 71, -30 - 90));
    QCOMPARE(genie->frameRect(), genie->window()->geometry());
  }

  void standsInTheGameWindowsCornerUntilPlaced() {
    Character* genie = setUpGenie(false);
    QVERIFY(genie);
    QCOMPARE(genie->window()->geometry(), QRect(QPoint(632 - 260, 453 - 240), QSize(260, 240)));
  }

  void resizesWithHeightAndWidth_data() {
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("width");
    QTest::addColumn<QSize>("size");
    QTest::newRow("natural") << 0 << 0 << QSize(260, 240);
    QTest::newRow("lower") << 120 << 0 << QSize(260, 120);
    QTest::newRow("narrower") << 0 << 130 << QSize(130, 240);
    QTest::newRow("twice") << 480 << 520 << QSize(520, 480);
    QTest::newRow("negative is natural") << -5 << -1 << QSize(260, 240);
  }
  void resizesWithHeightAndWidth() {
    QFETCH(int, height);
    QFETCH(int, width);
    QFETCH(QSize, size);
    Character* genie = setUpGenie();
    QVERIFY(genie);
    genie->Height(height);
    genie->Width(width);
    CharacterWindow* w = genie->window();
    QCOMPARE(w->size(), size);
    QCOMPARE(w->pos(), kFrame);
    // The figure keeps its place in the frame, stretched with it.
    const double sx = size.width() / 260.0, sy = size.height() / 240.0;
    QVERIFY(qAbs(w->figureRect().x() - 125 * sx) <= 1 && qAbs(w->figureRect().width() - 130 * sx) <= 1);
    QVERIFY(qAbs(w->figureRect().y() - 35 * sy) <= 1 && qAbs(w->figureRect().height() - 200 * sy) <= 1);
    // (The figure breathes: it may sit up to two pixels lower.)
    QVERIFY(w->figureRect().adjusted(0, 0, 0, 2).contains(w->mask().boundingRect()));
  }

  void drawnInsideTheGameWindow() {
    Character* genie = setUpGenie();
    QVERIFY(genie);
    genie->Speak("Hi");
    emit voice_->textStarted(1, "Hi");
    QWidget* figure = genie->window();
    QWidget* balloon = genie->balloon();
    for (QWidget* w : {figure, balloon}) {
      QVERIFY(w->isVisible());
      QVERIFY(!w->isWindow());  // no window of its own: no frame, shadow or taskbar entry
      QCOMPARE(w->parentWidget(), game_.get());
      QCOMPARE(w->focusPolicy(), Qt::NoFocus);
    }
    QCOMPARE(QApplication::topLevelWidgets(), QWidgetList{game_.get()});
    QVERIFY(balloon->testAttribute(Qt::WA_TransparentForMouseEvents));
    QVERIFY(game_->rect().contains(balloon->geometry()));
    // Above the game window's other widgets, also those made after it.
    auto* later = new QWidget(game_.get());
    later->setGeometry(game_->rect());
    later->show();
    genie->Speak("Ho");
    emit voice_->textStarted(2, "Ho");
    const QPoint solid = figure->mask().boundingRect().center();
    QCOMPARE(game_->childAt(figure->mapToParent(solid)), figure);
    QCOMPARE(game_->childAt(balloon->geometry().center()), later);  // clicks go through the balloon

    // The window moves, and the figure with it; it hides and returns with it.
    game_->move(game_->pos() + QPoint(150, 60));
    QCOMPARE(figure->pos(), kFrame);
    game_->hide();
    QVERIFY(!figure->isVisible() && !balloon->isVisible());
    game_->show();
    QVERIFY(figure->isVisible() && balloon->isVisible());
  }

  void idleLifePausesWhileTheGameWindowIsHidden() {
    Character* genie = setUpGenie();
    QVERIFY(genie);
    CharacterWindow* w = genie->window();
    game_->hide();
    QVERIFY(w->isPaused());
    const std::int64_t events = clock_->eventsRun();
    clock_->advance(20000);
    QCOMPARE(clock_->eventsRun(), events);  // nothing woke the program
    game_->show();
    QVERIFY(!w->isPaused());
    const int breath = w->breath();
    QVERIFY(clock_->advanceUntil([&] { return w->breath() != breath; }, 3200));
  }

  void shapeLetsClicksThroughTheEmptyParts() {
    Character* genie = setUpGenie();
    QVERIFY(genie);
    CharacterWindow* w = genie->window();
    const QRegion mask = w->mask();
    QVERIFY(!mask.isEmpty());
    // Nothing left of the figure or above it takes a click...
    const QRect figure = w->figureRect();
    QVERIFY(!mask.intersects(QRect(0, 0, figure.left(), w->height())));
    QVERIFY(!mask.intersects(QRect(0, 0, w->width(), figure.top())));
    // ...and the shape is the drawing: pixels the pose leaves transparent are
    // outside it, its solid pixels inside.
    const auto file = parseCharacterFile(readFile(ZARVO_GENIE_ACS));
    const auto drawing = Figure::fromSvg(file->svg);
    const QImage pose = drawing->render(w->pose(), figure.size());
    int inside = 0, outside = 0;
    for (int y = 2; y < pose.height() - 2; y += 3) {
      for (int x = 0; x < pose.width(); x += 3) {
        // The figure breathes: it may sit up to two pixels lower.
        const QPoint at = figure.topLeft() + QPoint(x, y);
        bool solidHere = true, emptyHere = true;
        for (int dy = 0; dy <= 2; ++dy) {
          const int a = qAlpha(pose.pixel(x, qMax(0, y - dy)));
          solidHere = solidHere && a == 255;
          emptyHere = emptyHere && a == 0;
        }
        if (solidHere) {
          QVERIFY2(mask.contains(at), qPrintable(QStringLiteral("solid at %1,%2").arg(at.x()).arg(at.y())));
          ++inside;
        } else if (emptyHere) {
          QVERIFY2(!mask.contains(at), qPrintable(QStringLiteral("empty at %1,%2").arg(at.x()).arg(at.y())));
          ++outside;
        }
      }
    }
    QVERIFY(inside > 100 && outside > 100);
    // Clicks on the empty parts reach the game window.
    QCOMPARE(game_->childAt(w->mapToParent(QPoint(2, 2))), nullptr);
  }

  void shapeFollowsTheEntrance() {
    QVERIFY(agent_->Load("Genie", "Genie.acs"));
    Character* genie = agent_->Item("Genie");
    genie->Left(320);
    genie->Top(220);
    genie->Show();
    CharacterWindow* w = genie->window();
    QVERIFY(w->isAppearing());
    QSet<QByteArray> frames;
    while (w->isAppearing()) {
      QVERIFY(!w->mask().isEmpty());
      QVERIFY(w->figureRect().contains(w->mask().boundingRect()));
      const QImage frame = w->grab().toImage();
      frames.insert(QByteArray(reinterpret_cast<const char*>(frame.constBits()), frame.sizeInBytes()));
      QVERIFY(clock_->now() < 3000);
      clock_->advance(50);
    }
    QVERIFY(frames.size() > 3);  // it moved
    genie->Show();               // a second Show changes nothing
    QVERIFY(!w->isAppearing());
  }

  void balloonGoesBesideTheFigureInTheWindow_data() {
    QTest::addColumn<QRect>("figure");
    QTest::addColumn<QPoint>("mouth");
    QTest::addColumn<QSize>("body");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<bool>("tailLeft");
    QTest::addColumn<QList<QRect>>("keepClear");
    const int t = WordBalloon::kTail, g = WordBalloon::kGap;
    // Right of the figure, its top a little above the mouth.
    QTest::newRow("right") << QRect(445, 255, 130, 200) << QPoint(500, 305) << QSize(200, 80)
                           << QRect(575 + g, 287, 200 + t, 80) << true << QList<QRect>{};
    // No room on the right: on the left.
    QTest::newRow("left") << QRect(1100, 255, 130, 200) << QPoint(1150, 305) << QSize(200, 80)
                          << QRect(1100 - g - 200 - t, 287, 200 + t, 80) << false << QList<QRect>{};
    // Room on neither side: the roomier one, pushed onto the screen.
    QTest::newRow("neither") << QRect(100, 255, 1000, 200) << QPoint(500, 305) << QSize(200, 80)
                             << QRect(1280 - 200 - t, 287, 200 + t, 80) << true << QList<QRect>{};
    // Kept within the screen's height.
    QTest::newRow("at the top") << QRect(445, -40, 130, 200) << QPoint(500, 0) << QSize(200, 80)
                                << QRect(575 + g, 0, 200 + t, 80) << true << QList<QRect>{};
    QTest::newRow("at the bottom") << QRect(445, 900, 130, 200) << QPoint(500, 1010) << QSize(200, 80)
                                   << QRect(575 + g, 1024 - 80, 200 + t, 80) << true << QList<QRect>{};
    // Where the first choice covers a control: the nearest place clear of it,
    // here a little further left; then also clear of one on the left, below it.
    const QRect word(288 + 640, 144, 153, 13), list(60 + 640, 100, 40, 60);
    QTest::newRow("clear of a control") << QRect(940, 100, 130, 200) << QPoint(1000, 140) << QSize(200, 80)
                                        << QRect(928 - 200 - t, 122, 200 + t, 80) << false << QList<QRect>{word};
    QTest::newRow("clear of two") << QRect(940, 100, 130, 200) << QPoint(1000, 140) << QSize(200, 80)
                                  << QRect(938 - 200 - t, 160, 200 + t, 80) << false << QList<QRect>{word, list};
  }
  void balloonGoesBesideTheFigureInTheWindow() {
    QFETCH(QRect, figure);
    QFETCH(QPoint, mouth);
    QFETCH(QSize, body);
    QFETCH(QRect, rect);
    QFETCH(bool, tailLeft);
    QFETCH(QList<QRect>, keepClear);
    const BalloonPlacement p = placeBalloon(figure, mouth, body, QRect(0, 0, 1280, 1024),
                                            std::vector<QRect>(keepClear.begin(), keepClear.end()));
    QCOMPARE(p.rect, rect);
    QCOMPARE(p.tailLeft, tailLeft);
    // The tail leaves the bubble at the mouth's height where it can, and
    // always between the rounded corners.
    QVERIFY(p.tailY >= 10 && p.tailY <= rect.height() - 10);
    if (mouth.y() - rect.top() >= 16 && mouth.y() - rect.top() <= rect.height() - 16) {
      QCOMPARE(p.tailY, mouth.y() - rect.top());
    }
  }

  void speaksSilentlyWithoutAnEngine() {
    auto* silent = new SpeakingCharacter(game_.get(), nullptr, timing());
    QVERIFY(silent->Load("Genie", ZARVO_GENIE_ACS));
    Character* genie = silent->Item("Genie");
    genie->Show();
    genie->Left(320);
    genie->Top(220);
    genie->Speak("One two three");
    genie->Speak("four");
    WordBalloon* balloon = genie->balloon();
    QVERIFY(clock_->advanceUntil([&] { return balloon->isVisible(); }, 2000));
    QVERIFY(clock_->advanceUntil([&] { return balloon->shownText() == "One two three four"; }, 8000));
    clock_->advance(10000);
    QVERIFY(balloon->isVisible());  // the last line stays up
  }

  void balloonShowsTheWordsAsHeard_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QPoint>>("words");  // (position, length) reached
    QTest::addColumn<QString>("shown");
    const QString q = "Is it an animal?";
    QTest::newRow("started") << q << QList<QPoint>{} << "";
    QTest::newRow("first word") << q << QList<QPoint>{{0, 2}} << "Is";
    QTest::newRow("a word skipped") << q << QList<QPoint>{{0, 2}, {6, 2}} << "Is it an";
    QTest::newRow("punctuation sticks") << q << QList<QPoint>{{9, 6}} << "Is it an animal?";
    QTest::newRow("late event ignored") << q << QList<QPoint>{{6, 2}, {3, 2}} << "Is it an";
    QTest::newRow("blanks around") << "  CAT " << QList<QPoint>{{2, 3}} << "CAT";
    QTest::newRow("beyond the end") << "Yes" << QList<QPoint>{{0, 40}} << "Yes";
  }
  void balloonShowsTheWordsAsHeard() {
    QFETCH(QString, text);
    QFETCH(QList<QPoint>, words);
    QFETCH(QString, shown);
    Character* genie = setUpGenie();
    QVERIFY(genie);
    genie->Speak(text.toStdString());
    QCOMPARE(voice_->spoken.back(), text.toStdString());
    WordBalloon* balloon = genie->balloon();
    QVERIFY(!balloon->isVisible());
    emit voice_->textStarted(1, text);
    QVERIFY(balloon->isVisible());
    QCOMPARE(balloon->text(), text.trimmed());
    for (const QPoint& w : words) emit voice_->wordStarted(1, w.x(), w.y());
    QCOMPARE(balloon->shownText(), shown);
    emit voice_->textFinished(1);
    QCOMPARE(balloon->shownText(), text.trimmed());
  }

  void balloonIgnoresOtherSpeech() {
    Character* genie = setUpGenie();
    QVERIFY(genie);
    emit voice_->textStarted(7, "Someone else speaking");
    QVERIFY(!genie->balloon()->isVisible());
  }

  void aSentenceOfSeveralTextsSharesOneBalloon() {
    Character* genie = setUpGenie();
    QVERIFY(genie);
    WordBalloon* balloon = genie->balloon();
    genie->Speak("Well, BOB, I think your word is");
    genie->Speak("CAT");
    genie->Speak("Am I right?");
    voice_->playAll(1, "Well, BOB, I think your word is");
    const QRect oneText = balloon->geometry();
    emit voice_->textStarted(2, "CAT");
    QCOMPARE(balloon->shownText(), QStringLiteral("Well, BOB, I think your word is"));
    emit voice_->wordStarted(2, 0, 3);
    emit voice_->textFinished(2);
    voice_->playAll(3, "Am I right?");
    QCOMPARE(balloon->text(), QStringLiteral("Well, BOB, I think your word is CAT Am I right?"));
    QCOMPARE(balloon->shownText(), balloon->text());
    QVERIFY(balloon->height() >= oneText.height());
    QCOMPARE(balloon->pos(), oneText.topLeft());
    emit voice_->allFinished();

    // The next line, after the voice fell quiet, gets a balloon of its own.
    genie->Speak("Is it big?");
    voice_->playAll(4, "Is it big?");
    QCOMPARE(balloon->text(), QStringLiteral("Is it big?"));
  }

  void aVeryLongSentenceStartsAFreshBalloon() {
    Character* genie = setUpGenie();
    QVERIFY(genie);
    for (int i = 1; i <= 3; ++i) {
      genie->Speak(kGreeting);
      voice_->playAll(i, kGreeting);
    }
    QCOMPARE(genie->balloon()->text(), QString(kGreeting));
  }

  void aLongTextScrollsAsItIsSpoken() {
    Character* genie = setUpGenie();
    QVERIFY(genie);
    QString text;
    for (int i = 0; i < 60; ++i) text += QStringLiteral("word%1\n").arg(i);
    genie->Speak(text.toStdString());
    emit voice_->textStarted(1, text);
    WordBalloon* balloon = genie->balloon();
    QCOMPARE(balloon->text(), text.trimmed().replace('\n', ' '));  // line breaks are blanks
    QCOMPARE(balloon->topLine(), 0);
    const int height = balloon->height();
    QVERIFY(height < 400);
    emit voice_->wordStarted(1, int(text.indexOf("word30")), 6);
    const int middle = balloon->topLine();
    QVERIFY(middle > 0);
    emit voice_->wordStarted(1, int(text.indexOf("word59")), 6);
    QVERIFY(balloon->topLine() > middle);
    QCOMPARE(balloon->height(), height);
    QVERIFY(game_->rect().contains(balloon->geometry()));
    for (const Control& c : kControls) QVERIFY(!balloon->geometry().intersects(c.rect));
  }

  void balloonKeepsTheLastLineUntilTheAnswer() {
    Character* genie = setUpGenie();
    QVERIFY(genie);
    WordBalloon* balloon = genie->balloon();
    genie->Speak("Is it red?");
    emit voice_->textStarted(1, "Is it red?");
    emit voice_->wordStarted(1, 0, 2);
    // An answer before the line has been spoken to its end leaves it up.
    genie->playerAnswered();
    QVERIFY(balloon->isVisible());
    emit voice_->textFinished(1);
    emit voice_->allFinished();
    clock_->advance(60000);  // however long the player thinks
    QVERIFY(balloon->isVisible());
    QCOMPARE(balloon->shownText(), QStringLiteral("Is it red?"));

    // The next line replaces it as it starts.
    genie->Speak("Righto!");
    QCOMPARE(balloon->text(), QStringLiteral("Is it red?"));
    voice_->playAll(2, "Righto!");
    QCOMPARE(balloon->text(), QStringLiteral("Righto!"));
    emit voice_->allFinished();
    // An answer once it has all been spoken takes it away.
    genie->playerAnswered();
    QVERIFY(!balloon->isVisible());
    genie->Speak("Next");
    voice_->playAll(3, "Next");
    QVERIFY(balloon->isVisible());
    QCOMPARE(balloon->text(), QStringLiteral("Next"));
  }

  void neverCoversTheGameControls() {
    Character* genie = setUpGenie();
    QVERIFY(genie);
    CharacterWindow* w = genie->window();
    const QPoint frame = w->pos();

    // Whatever the pose, and breathing.
    const auto file = parseCharacterFile(readFile(ZARVO_GENIE_ACS));
    const auto drawing = Figure::fromSvg(file->svg);
    QRegion figure;
    for (Eyes eyes : {Eyes::Open, Eyes::Closed})
      for (Mouth mouth : {Mouth::Closed, Mouth::Small, Mouth::Wide})
        for (Arm arm : {Arm::Rest, Arm::Wave}) {
          const QRegion r = opaqueRegion(drawing->render({eyes, mouth, arm}, w->figureRect().size()), 1);
          for (int bob = 0; bob <= 2; ++bob) figure += r.translated(frame + w->figureRect().topLeft() + QPoint(0, bob));
        }
    QVERIFY(figure.boundingRect().left() >= 369 && figure.boundingRect().right() <= 509);
    QVERIFY(figure.boundingRect().top() >= 162 && figure.boundingRect().bottom() <= 370);

    // The balloon, for the longest line of the game and for a sentence of four texts.
    genie->Speak(kGreeting);
    voice_->playAll(1, kGreeting);
    const QRect greeting = genie->balloon()->geometry();
    for (int i = 2; i <= 5; ++i) voice_->playAll(i, "Please type a question that would tell them apart");
    const QRect sentence = genie->balloon()->geometry();

    for (const Control& c : kControls) {
      QVERIFY2(!figure.intersects(c.rect), c.name);
      QVERIFY2(!w->mask().translated(frame).intersects(c.rect), c.name);
      QVERIFY2(!greeting.intersects(c.rect), c.name);
      QVERIFY2(!sentence.intersects(c.rect), c.name);
    }
    // Beside the figure, inside the window.
    QVERIFY(greeting.right() < figure.boundingRect().left() || greeting.left() > figure.boundingRect().right());
    QVERIFY(game_->rect().contains(sentence));
  }

  void balloonMovesOffAControlThatShows() {
    Character* genie = setUpGenie();
    QVERIFY(genie);
    WordBalloon* balloon = genie->balloon();
    auto* yes = new QWidget(game_.get());
    yes->hide();
    genie->keepClear({yes});
    genie->Speak("Is it alive?");
    voice_->playAll(1, "Is it alive?");
    // A control that shows, or moves, under the balloon: the balloon moves off it.
    yes->setGeometry(QRect(balloon->geometry().center(), QSize(57, 57)));
    QVERIFY(balloon->geometry().intersects(yes->geometry()));
    yes->show();
    QVERIFY(!balloon->geometry().intersects(yes->geometry()));
    yes->move(balloon->geometry().topLeft());
    QVERIFY(!balloon->geometry().intersects(yes->geometry()));
    QVERIFY(game_->rect().contains(balloon->geometry()));
  }

  void balloonFollowsWhenDragged() {
    Character* genie = setUpGenie();
    QVERIFY(genie);
    CharacterWindow* w = genie->window();
    genie->Speak("Is it red?");
    voice_->playAll(1, "Is it red?");
    const QRect before = genie->balloon()->geometry();

    const QPoint grab = w->mask().boundingRect().center();
    auto send = [&](QEvent::Type type, QPoint local, Qt::MouseButtons buttons) {
      QMouseEvent e(type, local, w->mapToGlobal(local), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                    buttons, Qt::NoModifier);
      QApplication::sendEvent(w, &e);
    };
    send(QEvent::MouseButtonPress, grab, Qt::LeftButton);
    send(QEvent::MouseMove, grab + QPoint(-40, 25), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, grab + QPoint(-40, 25), Qt::NoButton);
    QCOMPARE(w->pos(), kFrame + QPoint(-40, 25));
    QCOMPARE(genie->frameRect().topLeft(), kFrame + QPoint(-40, 25));
    QCOMPARE(genie->balloon()->geometry(), before.translated(-40, 25));
    // Never out of the game window.
    const QPoint at = w->mask().boundingRect().center();
    send(QEvent::MouseButtonPress, at, Qt::LeftButton);
    send(QEvent::MouseMove, at + QPoint(-2000, 2000), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, at + QPoint(-2000, 2000), Qt::NoButton);
    QCOMPARE(w->geometry(), QRect(QPoint(0, 453 - 240), w->size()));
    QVERIFY(game_->rect().contains(genie->balloon()->geometry()));
  }

  void blinksBreathesAndWavesWhileTalking() {
    Character* genie = setUpGenie();
    QVERIFY(genie);
    CharacterWindow* w = genie->window();
    struct Seen {
      int blinks = 0, longestBlinkMs = 0, waves = 0;
      QSet<int> tops;  // the figure rises and sinks as it breathes
    };
    auto watch = [&](int ms) {
      Seen seen;
      Pose last = w->pose();
      int closedMs = 0;
      for (int t = 0; t < ms; t += 10) {
        clock_->advance(10);
        const Pose pose = w->pose();
        if (pose.eyes == Eyes::Closed && last.eyes == Eyes::Open) ++seen.blinks;
        closedMs = pose.eyes == Eyes::Closed ? closedMs + 10 : 0;
        seen.longestBlinkMs = qMax(seen.longestBlinkMs, closedMs);
        if (pose.arm == Arm::Wave && last.arm == Arm::Rest) ++seen.waves;
        if (pose.arm == Arm::Rest && pose.eyes == Eyes::Open) seen.tops.insert(w->breath());
        last = pose;
      }
      return seen;
    };

    // At rest: a blink every few seconds, now and then a quick second one,
    // each a glimpse; the arm stays down.
    Seen rest = watch(30000);
    QVERIFY2(rest.blinks >= 5 && rest.blinks <= 24, qPrintable(QString::number(rest.blinks)));
    QVERIFY(rest.longestBlinkMs >= 100 && rest.longestBlinkMs <= 200);
    QCOMPARE(rest.waves, 0);
    QCOMPARE(rest.tops.size(), qsizetype(3));  // up to two pixels lower, and back

    // Talking, it waves now and then; once quiet, it ends the wave it is in.
    genie->Speak("Hello there");
    emit voice_->textStarted(1, "Hello there");
    const Seen talking = watch(20000);
    QVERIFY2(talking.waves >= 2 && talking.waves <= 6, qPrintable(QString::number(talking.waves)));
    emit voice_->textFinished(1);
    emit voice_->allFinished();
    clock_->advance(1500);
    QCOMPARE(w->pose().arm, Arm::Rest);
    QCOMPARE(watch(20000).waves, 0);
  }

  // At rest the genie's clock wakes the program for nothing but a new
  // picture: every event moves the figure, opens or closes its eyes.
  void idleGenieWakesOnlyForANewPicture() {
    Character* genie = setUpGenie();
    QVERIFY(genie);
    CharacterWindow* w = genie->window();
    auto picture = [w] { return std::pair(w->pose().key(), w->breath()); };
    clock_->advance(1000);
    int wakes = 0, changes = 0;
    for (int t = 0; t < 20000; ++t) {
      const auto before = picture();
      const std::int64_t events = clock_->eventsRun();
      clock_->advance(1);
      const bool changed = picture() != before;
      if (clock_->eventsRun() != events) {
        QVERIFY2(changed, qPrintable(QStringLiteral("woken at %1 ms for the same picture").arg(t)));
        ++wakes;
      }
      changes += changed;
    }
    QCOMPARE(wakes, changes);
    // Four steps of the breath in each 3.2 s, and the blinks.
    QVERIFY2(wakes >= 25 && wakes <= 60, qPrintable(QString::number(wakes)));
  }

  void voiceComesFromTheFile() {
    Character* genie = setUpGenie();
    QVERIFY(genie);
    genie->Speak("One");
    genie->Speak("Two");
    QCOMPARE(voice_->applied.size(), size_t(1));  // set once, not per text
    const VoiceParams v = voice_->applied.back();
    QVERIFY(v == genie->settings().voice);
    QCOMPARE(v.language, std::string("en-us"));
    QVERIFY(v.rate >= 140 && v.rate <= 170 && v.pitch < 50);

    genie->LanguageID(1031);  // the language follows LanguageID, the rest stays
    genie->Speak("Drei");
    QCOMPARE(voice_->applied.back().language, std::string("de"));
    QCOMPARE(voice_->applied.back().rate, v.rate);
  }

  void badFileFallsBackToAPlainBalloon_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("exists");
    const QByteArray good = readFile(ZARVO_GENIE_ACS);
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("garbage") << QByteArray("\x00\xff\x13garbage\n\n<<<", 14) << true;
    QTest::newRow("cut in half") << good.left(good.size() / 2) << true;
    QTest::newRow("figure without body") << QByteArray(good).replace("id=\"body\"", "id=\"bodyx\"") << true;
  }
  void badFileFallsBackToAPlainBalloon() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, exists);
    QTemporaryDir dir;
    if (exists) {
      QFile f(dir.filePath("Genie.acs"));
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(bytes);
    }
    agent_->setCharsFolder(dir.path());
    QVERIFY(!setUpGenie());
    QVERIFY(!agent_->lastError().isEmpty());

    Character* genie = agent_->Item("Genie");
    QVERIFY(genie);
    QVERIFY(!genie->hasFigure());
    QVERIFY(!genie->window());
    genie->LanguageID(1033);
    genie->Height(0);
    genie->Width(0);
    addControls(genie);
    genie->Show();
    genie->Left(320);
    genie->Top(220);
    genie->Speak("Is it alive?");
    QCOMPARE(voice_->spoken, std::vector<std::string>{"Is it alive?"});
    QVERIFY(voice_->applied.back() == VoiceParams());  // the default voice
    voice_->playAll(1, "Is it alive?");
    QVERIFY(genie->balloon()->isVisible());
    QCOMPARE(genie->balloon()->shownText(), QStringLiteral("Is it alive?"));
    // Beside where the standard figure would stand, clear of the controls.
    const QRect b = genie->balloon()->geometry();
    const QRect standard(kFrame + QPoint(125, 35), QSize(130, 200));
    QVERIFY(b.right() < standard.left() || b.left() > standard.right());
    QVERIFY(game_->rect().contains(genie->balloon()->geometry()));
    for (const Control& c : kControls) QVERIFY(!genie->balloon()->geometry().intersects(c.rect));
  }

  void aFailedReloadKeepsTheCharacter() {
    Character* genie = setUpGenie();
    QVERIFY(genie);
    QTemporaryDir dir;
    QFile f(dir.filePath("Genie.acs"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("ZARVO-CHARACTER 1\nvoice-rate: 999\n\n<svg/>");
    f.close();
    QVERIFY(!agent_->Load("Genie", f.fileName()));
    QVERIFY(agent_->lastError().contains("voice-rate"));
    QCOMPARE(agent_->Item("Genie"), genie);
    QVERIFY(genie->hasFigure() && genie->window()->isVisible());
  }
};

SPEECH_TEST_MAIN(CharacterTest)
#include "character_qtest.moc"
