// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The character's windows never keep the program running: closing the game
// window ends it while the character stands and talks.
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include "speech/tests/FakeVoice.h"
#include "speech/SpeakingCharacter.h"
#include "speech/tests/SpeechTestMain.h"
#include "speech/WordBalloon.h"
#include "speech/CharacterWindow.h"

class QuitTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { quietPlatformNotes(); }

  void closingTheGameWindowEndsTheProgram() {
    QWidget game;
    game.setGeometry(71, 90, 632, 453);
    game.show();
    FakeVoice voice;
    auto* agent = new speech::SpeakingCharacter(&game, &voice);
    QVERIFY(agent->Load("Genie", ZARVO_GENIE_ACS));
    speech::Character* genie = agent->Item("Genie");
    genie->Show();
    genie->Left(320);
    genie->Top(220);
    genie->Speak("Goodbye");
    voice.playAll(1, "Goodbye");
    QVERIFY(genie->window()->isVisible() && genie->balloon()->isVisible());

    QTimer::singleShot(200, &game, &QWidget::close);
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(3); });  // it did not end
    QCOMPARE(QCoreApplication::exec(), 0);
  }
};

SPEECH_TEST_MAIN(QuitTest)
#include "quit_qtest.moc"
