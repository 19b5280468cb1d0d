// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The voice engine when espeak-ng cannot start (its data is missing): texts
// still get their ids and every signal, after a short silence, and nothing is
// printed.
#include <QDir>
#include <QSignalSpy>
#include <QtTest>

#include "platform/tests/SpeechRig.h"
#include "testsupport/Files.h"

using platform::AudioOutput;
using platform::testing::Heard;
using platform::testing::SpeechRig;
using platform::testing::StderrCapture;

class SpeechWithoutVoiceTest : public QObject {
  Q_OBJECT

 private slots:
  void signalsStillComeInOrder();
};

void SpeechWithoutVoiceTest::signalsStillComeInOrder() {
  StderrCapture err;
  SpeechRig rig;
  const int a = rig.engine->speak("Well, BOB, I think your word is");
  const int b = rig.engine->speak("");
  const int c = rig.engine->speak("DOG");
  QCOMPARE(b, a + 1);
  QCOMPARE(c, a + 2);
  QVERIFY(rig.runUntilAllFinished());

  QStringList order;
  for (const Heard& h : rig.log) {
    if (h.kind == Heard::Started) order << QStringLiteral("S%1").arg(h.id);
    if (h.kind == Heard::Word) order << QStringLiteral("w%1:%2").arg(h.id).arg(h.position);
    if (h.kind == Heard::Finished) order << QStringLiteral("F%1").arg(h.id);
    if (h.kind == Heard::AllFinished) order << QStringLiteral("A");
  }
  // Every word, spread over a silent stand-in of the text.
  QCOMPARE(order.join(' '), QStringLiteral("S%1 w%1:0 w%1:6 w%1:11 w%1:13 w%1:19 w%1:24 w%1:29 F%1 "
                                           "S%2 F%2 S%3 w%3:0 F%3 A")
                                .arg(a)
                                .arg(b)
                                .arg(c));
  QVERIFY(std::all_of(rig.audio.begin(), rig.audio.end(), [](float v) { return v == 0.0f; }));
  // Short, nominal lengths: well under the time espeak would take.
  QVERIFY(rig.heardFrames(a) >= AudioOutput::kSampleRate / 10);
  QVERIFY(rig.heardFrames(a) <= AudioOutput::kSampleRate * 3);
  QVERIFY(!rig.engine->isSpeaking());
  QCOMPARE(QString::fromStdString(err.text()), QString());
}

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // espeak-ng looks here before its own data; an empty data folder makes it
  // fail to start, as on a machine without espeak-ng-data.
  testsupport::TempFolder fake("zarvo-novoice");
  std::filesystem::create_directory(fake / "espeak-ng-data");
  qputenv("ESPEAK_DATA_PATH", QByteArray::fromStdString(fake.path().string()));
  QCoreApplication app(argc, argv);
  SpeechWithoutVoiceTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "speech_novoice_qtest.moc"
