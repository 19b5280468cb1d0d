// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Reading character files and drawing their figures.
#include <QFile>
#include <QImage>
#include <QtTest>

#include "speech/CharacterFile.h"
#include "speech/Figure.h"
#include "speech/tests/SpeechTestMain.h"

using namespace speech;

namespace {

// A figure whose parts are plain rectangles at known places (viewBox 40 x 40).
QByteArray blockFigure(const QStringList& leaveOut = {}) {
  // Each part id comes with a known rectangle. mouth-closed spans x 18..22 and y 24..25, which
  // puts its centre at (20, 24.5), the mouthPoint checked below as a fraction of 40.
  const std::pair<const char*, const char*> parts[] = {
      {"body", R"(<rect x="10" y="10" width="20" height="20" fill="#3060c0"/>)"},
      {"eyes-open", R"(<rect x="12" y="12" width="4" height="4" fill="#ffffff"/>)"},
      {"eyes-closed", R"(<rect x="12" y="14" width="4" height="1" fill="#000000"/>)"},
      {"mouth-closed", R"(<rect x="18" y="24" width="4" height="1" fill="#800000"/>)"},
      {"mouth-small", R"(<rect x="18" y="22" width="4" height="3" fill="#800000"/>)"},
      {"mouth-wide", R"(<rect x="16" y="20" width="8" height="6" fill="#800000"/>)"},
      {"arm-rest", R"(<rect x="30" y="20" width="6" height="8" fill="#3060c0"/>)"},
      {"arm-wave", R"(<rect x="30" y="2" width="6" height="10" fill="#3060c0"/>)"},
  };
  QByteArray svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40" viewBox="0 0 40 40">)";
  for (const auto& [id, shape] : parts) {
    // Parts named in `leaveOut` are omitted, which lets the tests build figures with missing
    // parts.
    if (!leaveOut.contains(QLatin1String(id))) svg += QByteArray("<g id=\"") + id + "\">" + shape + "</g>";
  }
  return svg + "</svg>";
}

QByteArray fileWith(const QByteArray& settings, const QByteArray& svg = blockFigure()) {
  // The file is the magic line, then `settings`, then a newline and the SVG. Settings given here
  // end in their own newline, so an empty line stands before the figure.
  return QByteArray(kCharacterMagic) + "\n" + settings + "\n" + svg;
}

// Alpha above 128 counts as drawn.
bool opaqueAt(const QImage& image, int x, int y) { return qAlpha(image.pixel(x, y)) > 128; }

}  // namespace

class CharacterFileTest : public QObject {
  Q_OBJECT

 private slots:
  void readsEverySetting() {
    // The file mixes in CRLF line ends, a comment line, a key in mixed case and an unknown key,
    // none of which may stop parsing.
    const QByteArray bytes = fileWith(
        "# a comment\r\n"
        "name: Genie\r\n"
        "frame-size: 300 250\r\n"
        "figure-rect: 100 20 150 220\r\n"
        "voice: en-gb\r\n"
        "voice-variant: m3\r\n"
        "voice-rate: 150\r\n"
        "voice-pitch: 35\r\n"
        "voice-range: 70\r\n"
        "voice-volume: 90\r\n"
        "Balloon-Fill: #FFFBEA\r\n"
        "balloon-border: #4b3a78\r\n"
        "balloon-text: #1c1433\r\n"
        "balloon-font: DejaVu Serif\r\n"
        "balloon-font-size: 15\r\n"
        "balloon-text-width: 210\r\n"
        "sparkle-colour: gold\r\n");  // a later version's setting: ignored
    QString error;
    const auto file = parseCharacterFile(bytes, &error);
    QVERIFY2(file, qPrintable(error));
    const CharacterSettings& s = file->settings;
    QCOMPARE(s.name, QStringLiteral("Genie"));
    QCOMPARE(s.frame, QSize(300, 250));
    QCOMPARE(s.figure, QRect(100, 20, 150, 220));
    QCOMPARE(s.voice.language, std::string("en-gb"));
    QCOMPARE(s.voice.variant, std::string("m3"));
    QCOMPARE(s.voice.rate, 150);
    QCOMPARE(s.voice.pitch, 35);
    QCOMPARE(s.voice.range, 70);
    QCOMPARE(s.voice.volume, 90);
    QCOMPARE(s.balloonFill, QColor(0xff, 0xfb, 0xea));
    QCOMPARE(s.balloonBorder, QColor(0x4b, 0x3a, 0x78));
    QCOMPARE(s.balloonText, QColor(0x1c, 0x14, 0x33));
    QCOMPARE(s.balloonFont, QStringLiteral("DejaVu Serif"));
    QCOMPARE(s.balloonFontPixels, 15);
    QCOMPARE(s.balloonTextWidth, 210);
    QVERIFY(file->svg.startsWith("<svg"));
  }

  void settingsLeftOutKeepTheirDefaults() {
    const auto file = parseCharacterFile(fileWith("voice-rate: 200\n"));
    QVERIFY(file);
    // The expected values come from a default-constructed CharacterSettings, so this test follows
    // any change to the defaults.
    CharacterSettings expected;
    expected.voice.rate = 200;
    QCOMPARE(file->settings.frame, expected.frame);
    QCOMPARE(file->settings.figure, expected.figure);
    QVERIFY(file->settings.voice == expected.voice);
    QCOMPARE(file->settings.balloonFill, expected.balloonFill);
  }

  void rejectsDamagedFiles_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty") << QByteArray() << "empty";
    QTest::newRow("not a character file") << QByteArray("GIF89a\x01\x02") << "not a character file";
    QTest::newRow("a later version") << QByteArray("ZARVO-CHARACTER 2\n\n<svg/>") << "unsupported version";
    QTest::newRow("settings only") << QByteArray("ZARVO-CHARACTER 1\nvoice: en-us\n") << "no figure";
    QTest::newRow("nothing after the blank line") << fileWith("voice: en-us\n", "\n  \n") << "no figure";
    QTest::newRow("line without a colon") << fileWith("voice en-us\n") << "line 2";
    QTest::newRow("rate not a number") << fileWith("voice-rate: fast\n") << "voice-rate";
    QTest::newRow("rate out of range") << fileWith("voice-rate: 5\n") << "voice-rate";
    QTest::newRow("two numbers short") << fileWith("figure-rect: 1 2\n") << "figure-rect";
    QTest::newRow("figure outside the frame")
        << fileWith("frame-size: 100 100\nfigure-rect: 50 0 60 10\n") << "outside the frame";
    QTest::newRow("colour by name") << fileWith("balloon-fill: yellow\n") << "balloon-fill";
    QTest::newRow("voice with a plus") << fileWith("voice: en-us+m3\n") << "voice";
  }
  void rejectsDamagedFiles() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QString error;
    QVERIFY(!parseCharacterFile(bytes, &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
  }

  void figureNeedsItsParts_data() {
    QTest::addColumn<QByteArray>("svg");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not XML") << QByteArray("<svg><g id='body'>") << "not a readable SVG";
    QTest::newRow("not SVG") << QByteArray("<html><body/></html>") << "not a readable SVG";
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0", 10) << "not a readable SVG";
    // The first 150 bytes end inside the body group, so the XML is unterminated.
    QTest::newRow("truncated") << blockFigure().left(150) << "not a readable SVG";
    QTest::newRow("no body") << blockFigure({"body"}) << "'body'";
    QTest::newRow("no mouth") << blockFigure({"mouth-closed"}) << "'mouth-closed'";
  }
  void figureNeedsItsParts() {
    QFETCH(QByteArray, svg);
    QFETCH(QString, reason);
    QString error;
    QVERIFY(!Figure::fromSvg(svg, &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
  }

  // At 40 x 40 a pixel equals a viewBox unit. (13,13) is inside eyes-open, (32,24) is inside
  // arm-rest while (32,6) is inside arm-wave, and (17,21) lies in the wide mouth but outside the
  // small one.
  void poseDrawsOnePartOfEachKind() {
    const auto figure = Figure::fromSvg(blockFigure());
    QVERIFY(figure);
    QCOMPARE(figure->parts(), Figure::kAllParts);
    QCOMPARE(figure->mouthPoint(), QPointF(0.5, 24.5 / 40));

    Pose rest;
    const QImage a = figure->render(rest, QSize(40, 40));
    QVERIFY(opaqueAt(a, 20, 20));                                 // body
    QCOMPARE(QColor(a.pixel(13, 13)), QColor(Qt::white));         // eyes open
    QVERIFY(opaqueAt(a, 32, 24) && !opaqueAt(a, 32, 6));          // arm at rest, not raised
    QCOMPARE(QColor(a.pixel(17, 21)), QColor(0x30, 0x60, 0xc0));  // no wide mouth

    Pose talking{Eyes::Closed, Mouth::Wide, Arm::Wave};
    // At 80 x 80 each unit is 2 pixels. (26,26) is unit (13,13): eyes-closed covers only y 14, so
    // the body shows through. (34,42) falls in the wide mouth, and (64,12) against (64,50) tells
    // the raised arm from the resting one.
    const QImage b = figure->render(talking, QSize(80, 80), 1.0);  // scaled twice
    QCOMPARE(QColor(b.pixel(26, 26)), QColor(0x30, 0x60, 0xc0));   // eyes closed: no white
    QCOMPARE(QColor(b.pixel(34, 42)), QColor(0x80, 0x00, 0x00));   // wide mouth
    QVERIFY(opaqueAt(b, 64, 12) && !opaqueAt(b, 64, 50));          // arm raised
  }

  void missingOptionalPartsFallBack() {
    // A missing closed eye falls back to open, wide to small and wave to rest; without a small
    // mouth, small falls back to closed.
    const auto figure = Figure::fromSvg(blockFigure({"eyes-closed", "mouth-wide", "arm-wave"}));
    QVERIFY(figure);
    QCOMPARE(figure->partsFor({Eyes::Closed, Mouth::Wide, Arm::Wave}),
             QStringList({"body", "eyes-open", "mouth-small", "arm-rest"}));
    const auto bare = Figure::fromSvg(blockFigure({"eyes-closed", "mouth-small", "mouth-wide", "arm-wave"}));
    QVERIFY(bare);
    QCOMPARE(bare->partsFor({Eyes::Open, Mouth::Small, Arm::Rest}),
             QStringList({"body", "eyes-open", "mouth-closed", "arm-rest"}));
  }

  void opaqueRegionFollowsAlpha() {
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int y = 2; y < 5; ++y)
      for (int x = 3; x < 6; ++x) image.setPixel(x, y, qRgba(200, 0, 0, 255));
    image.setPixel(8, 8, qRgba(10, 10, 10, 30));  // a faint edge pixel
    // The solid 3 x 3 block always counts; the alpha-30 pixel counts at threshold 1 but not at 64.
    QCOMPARE(opaqueRegion(image, 64), QRegion(3, 2, 3, 3));
    QCOMPARE(opaqueRegion(image, 1), QRegion(3, 2, 3, 3) + QRegion(8, 8, 1, 1));

    QImage sharp = image.scaled(20, 20);  // the same at two device pixels per pixel
    sharp.setDevicePixelRatio(2);
    // At device pixel ratio 2, the region comes back in logical pixels and matches the unscaled
    // one.
    QCOMPARE(opaqueRegion(sharp, 64), QRegion(3, 2, 3, 3));

    image.fill(Qt::transparent);
    QVERIFY(opaqueRegion(image).isEmpty());
  }

  void builtGenieFileIsComplete() {
    QFile f(QStringLiteral(ZARVO_GENIE_ACS));
    QVERIFY2(f.open(QIODevice::ReadOnly), ZARVO_GENIE_ACS);
    QString error;
    const auto file = parseCharacterFile(f.readAll(), &error);
    QVERIFY2(file, qPrintable(error));
    const auto figure = Figure::fromSvg(file->svg, &error);
    QVERIFY2(figure, qPrintable(error));
    const QStringList parts = figure->parts();
    // Comparing as sets makes the order of the parts in the file irrelevant.
    QCOMPARE(QSet<QString>(parts.begin(), parts.end()),
             QSet<QString>(Figure::kAllParts.begin(), Figure::kAllParts.end()));
    QCOMPARE(file->settings.name, QStringLiteral("Genie"));
    QCOMPARE(file->settings.frame, QSize(260, 240));
    QCOMPARE(file->settings.voice.language, std::string("en-us"));
  }
};

// This runs the tests offscreen on the 1280 x 1024 screen unless another platform is chosen.
SPEECH_TEST_MAIN(CharacterFileTest)
#include "character_file_qtest.moc"
