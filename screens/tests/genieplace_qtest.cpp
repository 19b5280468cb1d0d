// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The genie at its place in the game: in every pose, the figure stands clear
// of the gold frames that the office picture draws round the hat and the face.
#include <QFile>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "speech/CharacterFile.h"
#include "speech/Figure.h"
#include "screens/Look.h"
#include "screens/MainWindow.h"
#include "screens/tests/TestSupport.h"
#include "platform/tests/WaitUntil.h"

using namespace screens;
using screens::testing::WorkingFolder;

class GeniePlaceTest : public QObject {
  Q_OBJECT

 private slots:
  void clearOfTheFrames();
};

void GeniePlaceTest::clearOfTheFrames() {
  // Where the game puts the character: the place the window gives it at the door.
  WorkingFolder folder;
  std::vector<std::string> placed;
  MainWindowServices s;
  s.sendMusic = [](const std::string&) {};
  s.endProgram = [] {};
  s.setUpCharacter = [] {};
  s.placeCharacter = [&placed](int left, int top) {
    placed.push_back(std::to_string(left) + "," + std::to_string(top));
  };
  s.speak = [](const std::string&) {};
  MainWindow window(s);
  window.showAndActivate();
  ZARVO_TRY_VERIFY(window.hasActivated());
  window.enterButton()->click();
  QCOMPARE(placed, (std::vector<std::string>{"320,220"}));
  const QPoint frameOnScreen(320, 220);

  QFile file(QStringLiteral(ZARVO_GENIE_ACS));
  QVERIFY2(file.open(QIODevice::ReadOnly), ZARVO_GENIE_ACS);
  QString error;
  const auto character = speech::parseCharacterFile(file.readAll(), &error);
  QVERIFY2(character, qPrintable(error));
  const auto figure = speech::Figure::fromSvg(character->svg, &error);
  QVERIFY2(figure, qPrintable(error));
  // The figure's top-left corner in the main window's client area.
  const QRect figureRect = character->settings.figure;
  const QPoint figureAt = frameOnScreen + figureRect.topLeft() - kWindowGeometry.topLeft();

  // The office picture frames the hat in gold 8 px wide and the face 9 px wide.
  const QRect hatFrame = window.hat()->geometry().adjusted(-8, -8, 8, 8);
  const QRect faceFrame = window.faceBox()->geometry().adjusted(-9, -9, 9, 9);
  QCOMPARE(hatFrame, QRect(QPoint(264, 64), QPoint(469, 215)));
  QCOMPARE(faceFrame, QRect(QPoint(236, 220), QPoint(375, 420)));

  for (auto eyes : {speech::Eyes::Open, speech::Eyes::Closed})
    for (auto mouth : {speech::Mouth::Closed, speech::Mouth::Small, speech::Mouth::Wide})
      for (auto arm : {speech::Arm::Rest, speech::Arm::Wave}) {
        const speech::Pose pose{eyes, mouth, arm};
        // What the character's window shows: pixels a quarter opaque or more.
        const QRegion shown = speech::opaqueRegion(figure->render(pose, figureRect.size()), 64).translated(figureAt);
        for (const auto& [name, frame] : {std::pair{"hat", hatFrame}, std::pair{"face", faceFrame}}) {
          const QRect overlap = shown.intersected(frame).boundingRect();
          QVERIFY2(overlap.isEmpty(), qPrintable(QStringLiteral("pose %1 covers the %2's frame at %3,%4 %5x%6")
                                                     .arg(pose.key())
                                                     .arg(QString::fromLatin1(name))
                                                     .arg(overlap.x())
                                                     .arg(overlap.y())
                                                     .arg(overlap.width())
                                                     .arg(overlap.height())));
        }
      }
}

int main(int argc, char** argv) { return screens::testing::runWindowTest<GeniePlaceTest>(argc, argv); }

#include "genieplace_qtest.moc"
