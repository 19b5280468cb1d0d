// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Checks the built pictures and the genie drawing against what the game's code relies on.
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <QFile>
#include <QtTest>

namespace {

int distinctColours(const QImage& image) {
  QSet<QRgb> seen;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) seen.insert(image.pixel(x, y));
  return int(seen.size());
}

double meanLuma(const QImage& image, const QRect& area) {
  double sum = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) sum += qGray(image.pixel(x, y));
  return sum / (area.width() * area.height());
}

const QStringList kParts = {"body",        "eyes-open",  "eyes-closed", "mouth-closed",
                            "mouth-small", "mouth-wide", "arm-rest",    "arm-wave"};

// Draws the named parts of the genie one by one, each at its place in the document.
QImage drawParts(QSvgRenderer& svg, const QStringList& ids, QSize size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  const QRectF box = svg.viewBoxF();
  const QTransform toImage =
      QTransform::fromScale(size.width() / box.width(), size.height() / box.height()).translate(-box.x(), -box.y());
  for (const QString& id : ids)
    svg.render(&painter, id, toImage.mapRect(svg.transformForElement(id).mapRect(svg.boundsOnElement(id))));
  return image;
}

}  // namespace

class PicturesTest : public QObject {
  Q_OBJECT

 private slots:
  void pictures_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("maxColours");
    QTest::addColumn<bool>("transparent");
    QTest::newRow("house") << ":/pictures/house.gif" << QSize(391, 343) << 256 << false;
    QTest::newRow("face") << ":/pictures/face.gif" << QSize(122, 183) << 256 << false;
    QTest::newRow("hat") << ":/pictures/hat.gif" << QSize(190, 136) << 256 << false;
    QTest::newRow("icon gif") << ":/pictures/icon.gif" << QSize(32, 32) << 16 << true;
    QTest::newRow("icon png") << ":/pictures/icon.png" << QSize(32, 32) << 16 << true;
    QTest::newRow("office") << QStringLiteral(OFFICE_GIF) << QSize(632, 453) << 256 << false;
  }

  void pictures() {
    QFETCH(QString, path);
    QFETCH(QSize, size);
    QFETCH(int, maxColours);
    QFETCH(bool, transparent);

    QImageReader reader(path);
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(image.size(), size);
    if (path.endsWith(".gif")) QCOMPARE(reader.imageCount(), 1);
    QVERIFY(distinctColours(image) <= maxColours);
    // GIF and PNG readers give an alpha channel exactly when the file has a transparent colour.
    QCOMPARE(image.hasAlphaChannel(), transparent);
    if (transparent) {
      QCOMPARE(qAlpha(image.pixel(0, 31)), 0);     // a corner outside the drawing
      QCOMPARE(qAlpha(image.pixel(16, 24)), 255);  // the middle of the face
    }
  }

  // Red text is printed over the house's left part: it must stay dark there, while the
  // house itself (the middle) is lighter.
  void houseIsDarkWhereTextRuns() {
    const QImage house(":/pictures/house.gif");
    QVERIFY(meanLuma(house, QRect(0, 0, 170, 30)) < 25);
    QVERIFY(meanLuma(house, QRect(0, 30, 140, 130)) < 45);
    QVERIFY(meanLuma(house, QRect(0, 160, 100, 100)) < 45);
    QVERIFY(meanLuma(house, QRect(200, 110, 60, 80)) > 60);
  }

  // The door button lies over the door: brown wood inside the button's area, the
  // lighter frame just around it.
  void houseDoorUnderTheButton() {
    const QImage house(":/pictures/house.gif");
    const QRgb wood = house.pixel(192, 290);
    QVERIFY(qRed(wood) > qBlue(wood) + 8);
    QVERIFY(meanLuma(house, QRect(178, 262, 30, 30)) < meanLuma(house, QRect(168, 240, 4, 55)));
  }

  // The office paints the hat picture's ground on the board behind it, so hiding the
  // hat leaves no patch of another colour.
  void officeBoardMatchesHatGround() {
    const QImage office(QStringLiteral(OFFICE_GIF));
    const QImage hat(":/pictures/hat.gif");
    const QPoint hatAt(272, 72);
    for (const QPoint p : {QPoint(2, 2), QPoint(187, 2), QPoint(2, 40), QPoint(187, 40), QPoint(95, 2)}) {
      const QRgb a = office.pixel(hatAt + p), b = hat.pixel(p);
      const int diff = qMax(qAbs(qRed(a) - qRed(b)), qMax(qAbs(qGreen(a) - qGreen(b)), qAbs(qBlue(a) - qBlue(b))));
      QVERIFY2(diff <= 12, qPrintable(QString("at hat pixel %1,%2: differs by %3").arg(p.x()).arg(p.y()).arg(diff)));
    }
  }

  void genieParts() {
    QSvgRenderer svg(QStringLiteral(GENIE_SVG));
    QVERIFY(svg.isValid());
    QCOMPARE(svg.viewBoxF(), QRectF(0, 0, 130, 200));
    for (const QString& id : kParts) {
      QVERIFY2(svg.elementExists(id), qPrintable(id));
      QVERIFY2(svg.transformForElement(id).isIdentity(), qPrintable(id));
      QVERIFY2(QRectF(0, 0, 130, 200).contains(svg.boundsOnElement(id)), qPrintable(id));
    }

    // The parts are the root's own groups, and carry no transform of their own.
    QFile file(QStringLiteral(GENIE_SVG));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QStringList topLevel;
    int depth = 0;
    while (!xml.atEnd()) {
      xml.readNext();
      if (xml.isStartElement()) {
        ++depth;
        if (depth == 2 && xml.name() == QLatin1String("g")) {
          topLevel << xml.attributes().value("id").toString();
          QVERIFY(!xml.attributes().hasAttribute("transform"));
        }
      } else if (xml.isEndElement()) {
        --depth;
      }
    }
    QVERIFY(!xml.hasError());
    QCOMPARE(topLevel, kParts);
  }

  // Drawing part by part gives the same figure as drawing the document, and every
  // pose leaves the top-left corner, x 0..97 and y 0..52, empty: where the game puts
  // the genie, the hat's frame ends 51 px below and 96 px right of the figure's corner.
  void genieDrawnByParts() {
    QSvgRenderer svg(QStringLiteral(GENIE_SVG));
    const QSize size(130, 200);
    QImage whole(size, QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::transparent);
    {
      QPainter painter(&whole);
      svg.render(&painter, QRectF(QPointF(0, 0), size));
    }
    QCOMPARE(drawParts(svg, kParts, size), whole);

    for (const QString& eyes : QStringList{"eyes-open", "eyes-closed"})
      for (const QString& mouth : QStringList{"mouth-closed", "mouth-small", "mouth-wide"})
        for (const QString& arm : QStringList{"arm-rest", "arm-wave"}) {
          const QImage pose = drawParts(svg, {"body", eyes, mouth, arm}, size);
          for (int y = 0; y < 53; ++y)
            for (int x = 0; x < 98; ++x)
              QVERIFY2(qAlpha(pose.pixel(x, y)) == 0,
                       qPrintable(QString("%1 %2 %3 at %4,%5").arg(eyes, mouth, arm).arg(x).arg(y)));
        }
  }
};

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  PicturesTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "pictures_qtest.moc"
