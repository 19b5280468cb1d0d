// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Control characters in what the character says: a brain made by someone else,
// or a text typed into the game, may hold an escape sequence, a bell, a NUL.
// The voice gets a blank for each, and the balloon shows one; every other byte
// is said as it is.
#include <QByteArray>
#include <QString>
#include <QtTest>

#include "speech/SpeakingCharacter.h"
#include "speech/WordBalloon.h"
#include "speech/tests/FakeVoice.h"
#include "speech/tests/SeededRandom.h"
#include "timing/VirtualClock.h"
#include "speech/tests/SpeechTestMain.h"

using namespace speech;

class SpokenTextTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { quietPlatformNotes(); }

  void controlCharactersAreBlanks_data() {
    QTest::addColumn<QByteArray>("text");   // Windows-1252, as the game speaks it
    QTest::addColumn<QByteArray>("heard");  // what the voice gets and the balloon shows
    // clang-format off
    QTest::newRow("retitling escape") << QByteArray("IS IT \x1b]0;PWNED\x07" "AN ANIMAL?")
                                      << QByteArray("IS IT  ]0;PWNED AN ANIMAL?");
    QTest::newRow("clearing escape")  << QByteArray("ROCK\x1b[2J") << QByteArray("ROCK [2J");
    QTest::newRow("NUL")              << QByteArray("NO\0NE", 5) << QByteArray("NO NE");
    QTest::newRow("DEL")              << QByteArray("DE\x7fL") << QByteArray("DE L");
    QTest::newRow("tab")              << QByteArray("ROCK\tAND ROLL") << QByteArray("ROCK AND ROLL");
    QTest::newRow("typed line break") << QByteArray("ONE\r\nTWO") << QByteArray("ONE  TWO");
    QTest::newRow("undefined byte")   << QByteArray("OSC\x9dHERE") << QByteArray("OSC HERE");
    QTest::newRow("file name")        << QByteArray("Think of a Na\x1b[2Jme and I will try to Guess it, ready?")
                                      << QByteArray("Think of a Na [2Jme and I will try to Guess it, ready?");
    QTest::newRow("letters kept")     << QByteArray("CAF\xc9 ~!") << QByteArray("CAF\xc9 ~!");
    // clang-format on
  }
  void controlCharactersAreBlanks() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, heard);
    timing::VirtualClock clock;
    SeededRandom random;
    const Timing timing{&clock, &random};

    // What the voice is given.
    FakeVoice voice;
    SpeakingCharacter withVoice(nullptr, &voice, timing);
    withVoice.Item("Genie")->Speak(text.toStdString());
    QCOMPARE(QByteArray::fromStdString(voice.spoken.back()), heard);

    // What the balloon shows, read by the silent voice the game uses without
    // a speech engine.
    SpeakingCharacter silent(nullptr, nullptr, timing);
    Character* genie = silent.Item("Genie");
    genie->Speak(text.toStdString());
    QVERIFY(clock.advanceUntil([&] { return genie->balloon()->isVisible(); }, 1000));
    QCOMPARE(genie->balloon()->text(), QString::fromLatin1(heard));
  }
};

QTEST_MAIN(SpokenTextTest)
#include "spoken_text_qtest.moc"
