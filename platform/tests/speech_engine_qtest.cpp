// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Tests of the voice, heard through a mixer that the test drives faster than
// real time, and once through SDL's silent device at real-time pace.
#include <QSignalSpy>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "platform/AudioOutput.h"
#include "platform/SpeechEngine.h"
#include "platform/tests/SpeechRig.h"

using platform::AudioOutput;
using platform::SpeechEngine;
using platform::VoiceSettings;
using platform::testing::Heard;
using platform::testing::SpeechRig;
using platform::testing::StderrCapture;

namespace {

// The pause expected between two queued texts: 150 ms counted in mixer frames; the rate is
// multiplied before dividing so the whole-frame result is cut only once.
constexpr std::int64_t kPause = AudioOutput::kSampleRate * 150 / 1000;
// Every timing check below allows this many frames of slack, or a small multiple of it.
constexpr std::int64_t kStep = SpeechRig::kStep;

// espeak-ng's output for a text varies by a few samples with what it spoke
// before, so lengths compare within a small share.
bool near(std::int64_t a, std::int64_t b, double share) {
  // The slack is a share of b plus two steps, so it is not symmetric in a and b; for example, with
  // b = 10000 and share 0.02, a may differ by up to 200 + 2 * kStep frames.
  return std::llabs(a - b) <= static_cast<std::int64_t>(share * static_cast<double>(b)) + 2 * kStep;
}

// Keeps the log entries whose kind is in kinds, in log order; an empty kinds list gives an empty
// result.
std::vector<Heard> only(const std::vector<Heard>& log, std::initializer_list<Heard::Kind> kinds) {
  std::vector<Heard> out;
  for (const Heard& h : log) {
    if (std::find(kinds.begin(), kinds.end(), h.kind) != kinds.end()) out.push_back(h);
  }
  return out;
}

QString sequence(const std::vector<Heard>& log) {
  QStringList parts;
  // Word and mouth entries are dropped, so two texts with ids 3 and 4 read "S3 F3 S4 F4 A" and the
  // order can be compared as one string.
  for (const Heard& h : only(log, {Heard::Started, Heard::Finished, Heard::AllFinished})) {
    parts << (h.kind == Heard::Started    ? QStringLiteral("S%1").arg(h.id)
              : h.kind == Heard::Finished ? QStringLiteral("F%1").arg(h.id)
                                          : QStringLiteral("A"));
  }
  return parts.join(' ');
}

}  // namespace

// QTest::qExec runs each private slot as a test, in the order they are declared.
class SpeechEngineTest : public QObject {
  Q_OBJECT

 private slots:
  void queuedTextsAreHeardWholeInOrderWithPauses();
  void wordsComeInOrderAsSpansOfTheText();
  // Supplies the rows for windows1252ReachesTheVoice; QTest runs that test once per row added
  // here.
  void windows1252ReachesTheVoice_data();
  void windows1252ReachesTheVoice();
  void emptyTextsStartAndFinishSilently();
  void mouthFollowsTheSpeech();
  void isSpeakingAndSpeakingFromASlot();
  void voiceSettingsApplyToLaterTexts();
  void destroyingWhileSpeakingStopsCleanly();
  void silentDeviceDeliversAtRealTimePace();
  void voiceHasNothingAboveItsOwnBand();
};

void SpeechEngineTest::queuedTextsAreHeardWholeInOrderWithPauses() {
  const std::string texts[3] = {"Well, BOB, I think your word is", "DOG", "Am I right?"};
  StderrCapture err;
  SpeechRig rig;
  std::int64_t alone[3];
  for (int i = 0; i < 3; ++i) {
    alone[i] = rig.speakAlone(texts[i]);
    // Each text must give over a quarter second of sound alone, so the later length comparisons
    // are measuring real speech.
    QVERIFY(alone[i] > AudioOutput::kSampleRate / 4);
  }
  rig.runSeconds(0.5);
  // Clearing the log here means the checks below see only the queued run, not the solo runs above.
  rig.log.clear();

  const int a = rig.engine->speak(texts[0]);
  QVERIFY(rig.runUntil([&] { return rig.find(Heard::Started, a) != nullptr; }));
  rig.runSeconds(0.3);  // the first is playing when the others arrive
  // Proves the next two texts really arrive while the first is still playing, so queuing is tested
  // rather than back-to-back speaking.
  QVERIFY(!rig.find(Heard::Finished, a));
  const int b = rig.engine->speak(texts[1]);
  const int c = rig.engine->speak(texts[2]);
  QVERIFY(rig.runUntilAllFinished());

  // Each text must finish before the next starts, and the single A must come after all three.
  QCOMPARE(sequence(rig.log), QStringLiteral("S%1 F%1 S%2 F%2 S%3 F%3 A").arg(a).arg(b).arg(c));
  const int ids[3] = {a, b, c};
  std::int64_t sum = 0;
  for (int i = 0; i < 3; ++i) {
    const std::int64_t heard = rig.heardFrames(ids[i]);
    QVERIFY2(near(heard, alone[i], 0.02),
             qPrintable(QStringLiteral("text %1: %2 frames queued, %3 alone").arg(i).arg(heard).arg(alone[i])));
    sum += heard;
  }
  for (int i = 0; i < 2; ++i) {
    // The gap runs from one text's Finished frame to the next text's Started frame.
    const std::int64_t gap = rig.find(Heard::Started, ids[i + 1])->frame - rig.find(Heard::Finished, ids[i])->frame;
    QVERIFY2(std::llabs(gap - kPause) <= kStep, qPrintable(QString::number(gap)));
  }
  const std::int64_t total = rig.find(Heard::Finished, c)->frame - rig.find(Heard::Started, a)->frame;
  // Three texts have two gaps between them, so the whole span should equal the heard lengths plus
  // two pauses.
  QVERIFY(std::llabs(total - (sum + 2 * kPause)) <= 3 * kStep);

  // Words of each text come between its start and its end.
  for (const Heard& w : only(rig.log, {Heard::Word})) {
    // The dereferences rely on the sequence check above, which showed that every id has both a
    // Started and a Finished entry.
    QVERIFY(w.frame >= rig.find(Heard::Started, w.id)->frame);
    QVERIFY(w.frame <= rig.find(Heard::Finished, w.id)->frame);
  }
  // StderrCapture collects anything printed during the run; none is allowed.
  QCOMPARE(QString::fromStdString(err.text()), QString());
}

void SpeechEngineTest::wordsComeInOrderAsSpansOfTheText() {
  SpeechRig rig;
  const std::string text = "Hello, BOB I am Zarvo the Zuzo Ruridu. Please scroll down my brain box.";
  const int id = rig.engine->speak(text);
  QVERIFY(rig.runUntilAllFinished());
  const QString q = rig.find(Heard::Started, id)->text;
  // The text is ASCII, so Latin-1 conversion gives exactly the text the engine must report.
  QCOMPARE(q, QString::fromLatin1(text.c_str()));

  // Splitting on single spaces leaves the punctuation on the expected words, which is why the
  // check below also accepts word + ',' and word + '.'.
  const QStringList expected = q.split(' ');
  QStringList got;
  int last = -1;
  for (const Heard& w : only(rig.log, {Heard::Word})) {
    QCOMPARE(w.id, id);
    // Strictly rising positions mean words come in text order and none is reported twice.
    QVERIFY(w.position > last);
    last = w.position;
    got << q.mid(w.position, w.length);
  }
  // Every span is a whole word without its punctuation; few are skipped.
  for (const QString& word : got) {
    QVERIFY2(expected.contains(word) || expected.contains(word + ',') || expected.contains(word + '.'),
             qPrintable(word));
  }
  // Up to three words may have no word event of their own.
  QVERIFY2(got.size() >= expected.size() - 3, qPrintable(got.join('|')));
  QCOMPARE(got.first(), QStringLiteral("Hello"));
}

void SpeechEngineTest::windows1252ReachesTheVoice_data() {
  QTest::addColumn<QByteArray>("cp1252");
  QTest::addColumn<QString>("unicode");
  QTest::addColumn<QString>("words");         // the spans heard, joined by '|'
  QTest::addColumn<QByteArray>("sameSound");  // ASCII spelling that sounds alike

  // Each row pairs raw bytes with the Unicode text the engine must report. The literal is split
  // because a hex escape takes every hex digit after it, and C is one. An empty sameSound column
  // skips the length comparison.
  QTest::newRow("acute E") << QByteArray(
                                  "CAF\xC9 \xC9"
                                  "COLE")
                           << QStringLiteral("CAF\u00C9 \u00C9COLE") << QStringLiteral("CAF\u00C9|\u00C9COLE")
                           << QByteArray();
  QTest::newRow("curly apostrophe") << QByteArray("DON\x92T STOP") << QStringLiteral("DON\u2019T STOP")
                                    << QStringLiteral("DON\u2019T|STOP") << QByteArray("DON'T STOP");
  // An empty words column skips the span check for this row.
  QTest::newRow("euro sign") << QByteArray("IT COSTS 5 \x80") << QStringLiteral("IT COSTS 5 \u20AC") << QString()
                             << QByteArray("IT COSTS 5 euros");
}

void SpeechEngineTest::windows1252ReachesTheVoice() {
  QFETCH(QByteArray, cp1252);
  QFETCH(QString, unicode);
  QFETCH(QString, words);
  QFETCH(QByteArray, sameSound);

  SpeechRig rig;
  const std::int64_t heard = rig.speakAlone(cp1252.toStdString());
  // The first log entry carries the text as the engine decoded it.
  QCOMPARE(rig.log.front().text, unicode);
  if (!words.isEmpty()) {
    QStringList got;
    // Spans index the decoded Unicode string, not the raw bytes.
    for (const Heard& w : only(rig.log, {Heard::Word})) got << unicode.mid(w.position, w.length);
    QCOMPARE(got.join('|'), words);
  }
  if (!sameSound.isEmpty()) {
    const std::int64_t ascii = rig.speakAlone(sameSound.toStdString());
    // If a byte were voiced unlike its ASCII spelling, the lengths would differ by more than this
    // 3% share.
    QVERIFY2(near(heard, ascii, 0.03), qPrintable(QStringLiteral("%1 vs %2").arg(heard).arg(ascii)));
  }
}

void SpeechEngineTest::emptyTextsStartAndFinishSilently() {
  SpeechRig rig;
  const int e = rig.engine->speak("");
  QVERIFY(rig.runUntilAllFinished());
  QCOMPARE(sequence(rig.log), QStringLiteral("S%1 F%1 A").arg(e));
  // At most one step of frames may pass between its Started and Finished.
  QVERIFY(rig.heardFrames(e) <= kStep);
  // Every sample the mixer heard is exactly zero.
  QVERIFY(std::all_of(rig.audio.begin(), rig.audio.end(), [](float v) { return v == 0.0f; }));
  QCOMPARE(rig.log.front().text, QString());

  // Between two texts it changes nothing: order kept, the pause still there.
  rig.log.clear();
  const int one = rig.engine->speak("ONE");
  // A text of blanks is treated like the empty one: it gets its own Started and Finished.
  const int blank = rig.engine->speak("   ");
  const int two = rig.engine->speak("TWO");
  QVERIFY(rig.runUntilAllFinished());
  QCOMPARE(sequence(rig.log), QStringLiteral("S%1 F%1 S%2 F%2 S%3 F%3 A").arg(one).arg(blank).arg(two));
  // The gap spans the blank text, yet still equals one pause, so the blank adds no pause of its
  // own.
  const std::int64_t gap = rig.find(Heard::Started, two)->frame - rig.find(Heard::Finished, one)->frame;
  QVERIFY(std::llabs(gap - kPause) <= kStep);
}

void SpeechEngineTest::mouthFollowsTheSpeech() {
  SpeechRig rig;
  const int a = rig.engine->speak("Please scroll down my brain box and select a Brain.");
  const int b = rig.engine->speak("The main one is called Word.");
  QVERIFY(rig.runUntilAllFinished());

  for (int id : {a, b}) {
    const std::int64_t from = rig.find(Heard::Started, id)->frame;
    const std::int64_t to = rig.find(Heard::Finished, id)->frame;
    std::vector<double> levels;
    for (const Heard& m : only(rig.log, {Heard::Mouth})) {
      if (m.frame >= from && m.frame <= to) levels.push_back(m.level);
    }
    // About every 30 ms, within 0..1, opening wide at times, shut at the end.
    const double expected = static_cast<double>(to - from) / (AudioOutput::kSampleRate * 0.030);
    QVERIFY2(std::abs(static_cast<double>(levels.size()) - expected) <= 3,
             qPrintable(QStringLiteral("%1 readings for %2").arg(levels.size()).arg(expected)));
    QVERIFY(std::all_of(levels.begin(), levels.end(), [](double l) { return l >= 0.0 && l <= 1.0; }));
    QVERIFY(*std::max_element(levels.begin(), levels.end()) > 0.5);
    QVERIFY(std::count_if(levels.begin(), levels.end(), [](double l) { return l < 0.1; }) >= 2);
    // The last reading inside the span must be exactly zero.
    QCOMPARE(levels.back(), 0.0);
  }
  // Nothing opens the mouth in the pause between the texts.
  const std::int64_t endA = rig.find(Heard::Finished, a)->frame;
  const std::int64_t startB = rig.find(Heard::Started, b)->frame;
  for (const Heard& m : only(rig.log, {Heard::Mouth})) {
    if (m.frame > endA && m.frame < startB) QCOMPARE(m.level, 0.0);
  }
}

void SpeechEngineTest::isSpeakingAndSpeakingFromASlot() {
  SpeechRig rig;
  QVERIFY(!rig.engine->isSpeaking());
  int second = 0;
  // With the engine as context object, the lambda is disconnected when the engine is destroyed.
  // The second == 0 guard stops the finish of AGAIN from queuing yet another text.
  QObject::connect(rig.engine.get(), &SpeechEngine::textFinished, rig.engine.get(), [&](int) {
    if (second == 0) second = rig.engine->speak("AGAIN");
  });
  const int first = rig.engine->speak("ONCE");
  QVERIFY(rig.engine->isSpeaking());
  QVERIFY(rig.runUntilAllFinished());
  QVERIFY(!rig.engine->isSpeaking());
  // A text queued from inside textFinished plays next, and allFinished comes only once, after it.
  QCOMPARE(sequence(rig.log), QStringLiteral("S%1 F%1 S%2 F%2 A").arg(first).arg(second));
  // Ids are handed out consecutively.
  QCOMPARE(second, first + 1);
}

void SpeechEngineTest::voiceSettingsApplyToLaterTexts() {
  SpeechRig rig;
  const std::string text = "I will try to guess what it is by the process of deduction.";
  const int normal = rig.engine->speak(text);
  VoiceSettings fast;
  fast.rate = 320;
  rig.engine->setVoice(fast);  // the text already queued keeps its voice
  const int quick = rig.engine->speak(text);
  QVERIFY(rig.runUntilAllFinished());
  const double ratio = static_cast<double>(rig.heardFrames(quick)) / static_cast<double>(rig.heardFrames(normal));
  // The faster text must take between 30% and 75% of the normal text's frames.
  QVERIFY2(ratio > 0.3 && ratio < 0.75, qPrintable(QString::number(ratio)));

  VoiceSettings german;
  german.voice = SpeechEngine::voiceForLanguageId(1031);
  rig.engine->setVoice(german);
  // After the voice is changed, speakAlone must still give a positive number of frames.
  QVERIFY(rig.speakAlone("Guten Tag") > 0);
}

void SpeechEngineTest::destroyingWhileSpeakingStopsCleanly() {
  SpeechRig rig;
  // Five long texts keep speech pending well past the half second run below.
  for (int i = 0; i < 5; ++i) rig.engine->speak("Think of a word and I will try to Guess what it is.");
  rig.runSeconds(0.5);
  const std::size_t logged = rig.log.size();
  // Destroys the engine while it is mid-text.
  rig.engine.reset();
  rig.runSeconds(0.5);  // the mixer goes on without it
  // The destroyed engine adds no further log entries.
  QCOMPARE(rig.log.size(), logged);
  QVERIFY(
      std::all_of(rig.audio.end() - AudioOutput::kSampleRate / 4, rig.audio.end(), [](float v) { return v == 0.0f; }));

  // The voice is shared: a new engine speaks at once.
  SpeechEngine again(*rig.out);
  QSignalSpy finished(&again, &SpeechEngine::allFinished);
  again.speak("YES");
  QVERIFY(rig.runUntil([&] { return finished.count() == 1; }));
}

void SpeechEngineTest::silentDeviceDeliversAtRealTimePace() {
  auto out = AudioOutput::withSilentDevice();
  QVERIFY(out->isSilent());
  QVERIFY(out->isRealTime());
  SpeechEngine engine(*out);
  QSignalSpy words(&engine, &SpeechEngine::wordStarted);
  QSignalSpy finished(&engine, &SpeechEngine::textFinished);
  QSignalSpy all(&engine, &SpeechEngine::allFinished);
  engine.speak("Am I right?");
  engine.speak("YES");
  // wait runs the event loop for up to 15000 ms until allFinished is emitted.
  QVERIFY(all.wait(15000));
  QCOMPARE(finished.count(), 2);
  QVERIFY(words.count() >= 3);
  // Heard, not made: a second and a bit of speech takes about that long.
  QVERIFY(out->position() > AudioOutput::kSampleRate / 2);
}

namespace {

// In-place radix-2 FFT; the size is a power of two.
void fft(std::vector<std::complex<double>>& a) {
  const std::size_t n = a.size();
  // j tracks i with its bits reversed. It is advanced by clearing set bits from the top down and
  // then setting the first clear one; for n = 8, i = 1, 2, 3 give j = 4, 2, 6. The i < j test
  // makes each pair swap once.
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  // Butterfly stages of size 2, 4, …, n; a negative angle gives the forward transform.
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const double angle = -2.0 * M_PI / static_cast<double>(len);
    const std::complex<double> step(std::cos(angle), std::sin(angle));
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> w(1.0);
      for (std::size_t k = 0; k < len / 2; ++k) {
        const std::complex<double> u = a[i + k];
        const std::complex<double> v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        // w advances to the next twiddle factor for position k + 1.
        w *= step;
      }
    }
  }
}

// Energy of `audio` (at the mixer's rate) between two frequencies, summed over
// Hann-windowed frames that overlap by half.
struct Band {
  // Both bounds are inclusive, and bands may overlap.
  double from, to;  // Hz
};
std::vector<double> bandEnergies(const std::vector<float>& audio, const std::vector<Band>& bands) {
  // Frames of 4096 samples advance by half a frame; a trailing partial frame is skipped. Audio
  // shorter than one frame gives all-zero energies.
  constexpr std::size_t kFrame = 4096;
  std::vector<double> window(kFrame);
  // The Hann window cuts leakage between bins, so a loud low band does not spill into the high
  // one.
  for (std::size_t i = 0; i < kFrame; ++i) window[i] = 0.5 - 0.5 * std::cos(2.0 * M_PI * i / kFrame);
  std::vector<double> energy(bands.size(), 0.0);
  std::vector<std::complex<double>> buffer(kFrame);
  // Each FFT bin spans the rate divided by 4096 Hz.
  const double binHz = static_cast<double>(AudioOutput::kSampleRate) / kFrame;
  for (std::size_t start = 0; start + kFrame <= audio.size(); start += kFrame / 2) {
    for (std::size_t i = 0; i < kFrame; ++i) buffer[i] = audio[start + i] * window[i];
    fft(buffer);
    // Only bins up to half the frame are read: for real input, the rest mirror them.
    for (std::size_t bin = 0; bin <= kFrame / 2; ++bin) {
      const double hz = bin * binHz;
      for (std::size_t b = 0; b < bands.size(); ++b) {
        // A bin is added to every band that contains it.
        if (hz >= bands[b].from && hz <= bands[b].to) energy[b] += std::norm(buffer[bin]);
      }
    }
  }
  return energy;
}

}  // namespace

// espeak-ng speaks at 22050 Hz; what the mixer hears at its own rate must hold
// nothing of the speech mirrored above the voice's band (11025 Hz).
void SpeechEngineTest::voiceHasNothingAboveItsOwnBand() {
  SpeechRig rig;
  // Fricatives and sibilants reach the top of the voice's band.
  rig.engine->speak("Ha, Ha, I am right again!!! Please choose a Brain or Exit");
  rig.engine->speak("Sorry - It has to be Animal, Vegetable or Mineral");
  rig.engine->speak("Does the question SHE SELLS SEA SHELLS describe FISH?");
  QVERIFY(rig.runUntilAllFinished());
  // More than three seconds of audio is required, giving many frames to sum.
  QVERIFY(rig.audio.size() > static_cast<std::size_t>(AudioOutput::kSampleRate) * 3);
  const std::vector<double> e = bandEnergies(rig.audio, {{100.0, 4000.0}, {11500.0, 22050.0}});
  // The ratio in decibels; for example, a ratio of one millionth gives -60 dB.
  const double db = 10.0 * std::log10(e[1] / e[0]);
  qInfo("energy above 11.5 kHz: %.1f dB against 100 Hz - 4 kHz", db);
  QVERIFY2(db <= -60.0, qPrintable(QStringLiteral("%1 dB").arg(db, 0, 'f', 1)));
}

int main(int argc, char** argv) {
  // Uses the offscreen platform unless one is already chosen, so the tests run without a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The application's event loop is what runSeconds, the timers and QSignalSpy::wait depend on.
  QCoreApplication app(argc, argv);
  SpeechEngineTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "speech_engine_qtest.moc"
