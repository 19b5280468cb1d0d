// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The character's window on a real X server, where its pictures are kept and
// drawn by the server: what the server shows is read back from it, pixel by
// pixel. Needs an X display (tests-e2e/on_display.sh gives it one).
#include <QFile>
#include <QGuiApplication>
#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>
#include <QtTest>
#include <cstdlib>
#include <memory>
#include <optional>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include "speech/CharacterWindow.h"
#include "speech/ServerPictures.h"
#include "platform/tests/WaitUntil.h"
#include "speech/tests/ManualClock.h"

using namespace speech;

namespace {

xcb_connection_t* connection() { return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection(); }

// What the server holds in `rect` of the window, as 32-bit pixels.
QImage serverPixels(const QWidget* w, const QRect& rect) {
  xcb_connection_t* c = connection();
  auto cookie = xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, xcb_window_t(w->internalWinId()), std::int16_t(rect.x()),
                              std::int16_t(rect.y()), std::uint16_t(rect.width()), std::uint16_t(rect.height()), ~0u);
  std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> r(xcb_get_image_reply(c, cookie, nullptr), &std::free);
  if (!r) return {};
  QImage image(xcb_get_image_data(r.get()), rect.width(), rect.height(), QImage::Format_ARGB32_Premultiplied);
  return image.copy();  // owns its pixels once the reply is freed
}

// Waits until the server has done everything asked of it so far.
void serverSync() {
  xcb_connection_t* c = connection();
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// Paints `rect` of the window black behind the program's back.
void spoil(const QWidget* w, const QRect& rect) {
  xcb_connection_t* c = connection();
  const xcb_gcontext_t gc = xcb_generate_id(c);
  const std::uint32_t black = 0;
  xcb_create_gc(c, gc, xcb_window_t(w->internalWinId()), XCB_GC_FOREGROUND, &black);
  const xcb_rectangle_t r{std::int16_t(rect.x()), std::int16_t(rect.y()), std::uint16_t(rect.width()),
                          std::uint16_t(rect.height())};
  xcb_poly_fill_rectangle(c, xcb_window_t(w->internalWinId()), gc, 1, &r);
  xcb_free_gc(c, gc);
  serverSync();
}

// How many pixels of `region` (window coordinates) differ between the
// server's picture and `expected` drawn with its top-left corner at `at`.
int differing(const QWidget* w, const QRegion& region, const QImage& expected, QPoint at) {
  const QRect box = region.boundingRect();
  const QImage shown = serverPixels(w, box);
  if (shown.isNull()) return -1;
  const bool alpha = w->windowHandle()->format().alphaBufferSize() > 0;
  const QRgb mask = alpha ? 0xffffffffu : 0x00ffffffu;  // a 24-bit window keeps no alpha
  int n = 0;
  for (const QRect& r : region) {
    for (int y = r.top(); y <= r.bottom(); ++y) {
      for (int x = r.left(); x <= r.right(); ++x) {
        const QPoint e = QPoint(x, y) - at;
        const QRgb want = expected.rect().contains(e) ? expected.pixel(e) : 0;
        n += (shown.pixel(x - box.left(), y - box.top()) & mask) != (want & mask);
      }
    }
  }
  return n;
}

// The exposures that reach the program, by window. Events come in order, so
// once a marker exposure the test asked for has come, so has every one before.
class Exposures : public QAbstractNativeEventFilter {
 public:
  Exposures() { QCoreApplication::instance()->installNativeEventFilter(this); }
  ~Exposures() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    const auto* e = static_cast<const xcb_generic_event_t*>(message);
    if (type == "xcb_generic_event_t" && (e->response_type & 0x7f) == XCB_EXPOSE) {
      const auto* x = reinterpret_cast<const xcb_expose_event_t*>(e);
      seen[x->window].append(QRect(x->x, x->y, x->width, x->height));
    }
    return false;
  }
  // Exposes one pixel of `w` and waits for its exposure to come.
  bool catchUp(const QWidget* w) {
    const auto id = xcb_window_t(w->internalWinId());
    xcb_clear_area(connection(), 1, id, 0, 0, 1, 1);
    xcb_flush(connection());
    return platform::testing::waitUntil([&] { return seen.value(id).contains(QRect(0, 0, 1, 1)); }, 10000);
  }
  QHash<xcb_window_t, QList<QRect>> seen;
};

// The window's shape as the server has it.
QRegion serverShape(xcb_connection_t* c, xcb_window_t id) {
  QRegion shape;
  std::unique_ptr<xcb_shape_get_rectangles_reply_t, decltype(&std::free)> r(
      xcb_shape_get_rectangles_reply(c, xcb_shape_get_rectangles(c, id, XCB_SHAPE_SK_BOUNDING), nullptr), &std::free);
  if (!r) return shape;
  const xcb_rectangle_t* rects = xcb_shape_get_rectangles_rectangles(r.get());
  for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(r.get()); ++i)
    shape += QRect(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
  return shape;
}

// Whether the server keeps covered pixels of windows that ask it to.
bool serverKeepsCoveredPixels() {
  return xcb_setup_roots_iterator(xcb_get_setup(connection())).data->backing_stores != XCB_BACKING_STORE_NOT_USEFUL;
}

// What another client of the server sees of the character's window, taken
// while that client holds the server, so that nothing changes meanwhile.
class Onlooker {
 public:
  Onlooker() : c_(xcb_connect(nullptr, nullptr)) {}
  ~Onlooker() { xcb_disconnect(c_); }
  bool ok() const { return !xcb_connection_has_error(c_); }

  // Which picture of the idle figure the window shows, if it shows one whole:
  // its shape is the pose's (eyes open or closed) moved down by 0 to 2
  // pixels, and inside it are the pose's pixels.
  struct Seen {
    Eyes eyes;
    int bob;
  };
  std::optional<Seen> look(const QWidget* w, const Figure& figure, const QRect& figureRect) {
    xcb_grab_server(c_);
    const auto id = xcb_window_t(w->internalWinId());
    const QRegion shape = serverShape(c_, id);
    const QRect box = shape.boundingRect();
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
        xcb_get_image_reply(c_,
                            xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, id, std::int16_t(box.x()),
                                          std::int16_t(box.y()), std::uint16_t(box.width()),
                                          std::uint16_t(box.height()), ~0u),
                            nullptr),
        &std::free);
    xcb_ungrab_server(c_);
    xcb_flush(c_);
    if (!image || box.isEmpty()) return std::nullopt;
    const QImage shown(xcb_get_image_data(image.get()), box.width(), box.height(), QImage::Format_ARGB32_Premultiplied);
    const bool alpha = w->windowHandle()->format().alphaBufferSize() > 0;
    const QRgb mask = alpha ? 0xffffffffu : 0x00ffffffu;
    for (Eyes eyes : {Eyes::Open, Eyes::Closed}) {
      Pose pose;
      pose.eyes = eyes;
      const QImage picture = figure.render(pose, figureRect.size());
      const QRegion poseShape = opaqueRegion(picture, 64);
      for (int bob = 0; bob <= 2; ++bob) {
        const QPoint at = figureRect.topLeft() + QPoint(0, bob);
        if (!poseShape.translated(at).xored(shape).isEmpty()) continue;  // (the same pixels, however cut)
        bool same = true;
        for (const QRect& part : shape) {
          for (int y = part.top(); y <= part.bottom() && same; ++y)
            for (int x = part.left(); x <= part.right() && same; ++x)
              same = (shown.pixel(x - box.left(), y - box.top()) & mask) == (picture.pixel(QPoint(x, y) - at) & mask);
        }
        if (same) return Seen{eyes, bob};
      }
    }
    return std::nullopt;
  }

 private:
  xcb_connection_t* c_;
};

// The genie beside a game window, as the player sees it, on `timing`; no genie
// if its drawing or the game window is missing.
struct Scene {
  std::optional<Figure> figure;
  const QRect figureRect{20, 10, 120, 180};
  QWidget game;
  std::unique_ptr<CharacterWindow> genie;

  explicit Scene(Timing timing) {
    QFile svg(QStringLiteral(ZARVO_GENIE_SVG));
    if (svg.open(QIODevice::ReadOnly)) figure = Figure::fromSvg(svg.readAll());
    game.setGeometry(20, 20, 400, 300);
    game.show();
    if (!figure || !QTest::qWaitForWindowExposed(&game)) return;
    genie = std::make_unique<CharacterWindow>(*figure, &game, timing);
    genie->setFrame(QSize(160, 200), figureRect);
    genie->move(300, 200);
    genie->appear();
  }
};

// A window that Qt does not paint, for the server's pictures alone.
class Unpainted : public QWidget {
 public:
  Unpainted() : QWidget(nullptr, Qt::FramelessWindowHint) {}
  QPaintEngine* paintEngine() const override { return nullptr; }

 protected:
  void paintEvent(QPaintEvent*) override {}
};

}  // namespace

class CharacterX11Test : public QObject {
  Q_OBJECT

  std::unique_ptr<ManualClock> clock_;
  std::unique_ptr<SeededRandom> random_;

 private slots:
  void initTestCase() { QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb")); }

  void init() {
    clock_ = std::make_unique<ManualClock>();
    random_ = std::make_unique<SeededRandom>(7);
  }

  // Stored pictures, whole and in part, and pixels sent straight: what the
  // server then shows is exactly those pixels.
  void storedPicturesAreDrawnByTheServer() {
    Unpainted w;
    w.setAttribute(Qt::WA_TranslucentBackground);
    w.setGeometry(40, 40, 120, 90);
    QVERIFY(!ServerPictures::forWindow(&w));  // no native window yet
    w.setAttribute(Qt::WA_PaintOnScreen);     // Qt draws nothing over the pictures
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto pictures = ServerPictures::forWindow(&w);
    QVERIFY(pictures);

    QImage picture(50, 40, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qPremultiply(qRgba(x * 5, y * 6, 200, 255)));
    pictures->store(3, picture);
    QVERIFY(pictures->has(3));
    QVERIFY(!pictures->has(4));

    pictures->draw(3, QPoint(10, 20), picture.rect());
    pictures->flush();
    serverSync();
    QVERIFY(differing(&w, QRect(10, 20, 50, 40), picture, QPoint(10, 20)) > 0);  // drawn, not yet shown
    pictures->show(QRect(10, 20, 50, 40));
    pictures->flush();
    serverSync();
    QCOMPARE(differing(&w, QRect(10, 20, 50, 40), picture, QPoint(10, 20)), 0);

    // A part lands where it lies in the picture, moved by `at`.
    pictures->draw(3, QPoint(60, 5), QRect(20, 10, 15, 12));
    pictures->show(QRect(80, 15, 15, 12));
    pictures->flush();
    serverSync();
    QCOMPARE(differing(&w, QRect(80, 15, 15, 12), picture, QPoint(60, 5)), 0);

    // Straight to the window: an image as large as the window, a part of it.
    QImage frame(w.size(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(qRgba(0, 0, 0, 0));
    for (int y = 30; y < 70; ++y)
      for (int x = 70; x < 110; ++x) frame.setPixel(x, y, qRgba(x, y, 9, 255));
    pictures->put(frame, QRect(70, 30, 40, 40));
    pictures->show(QRect(70, 30, 40, 40));
    pictures->flush();
    serverSync();
    QCOMPARE(differing(&w, QRect(70, 30, 40, 40), frame, QPoint(0, 0)), 0);

    // A picture stored again under a key replaces the old one.
    QImage green(50, 40, QImage::Format_ARGB32_Premultiplied);
    green.fill(qRgba(0, 255, 0, 255));
    pictures->store(3, green);
    pictures->draw(3, QPoint(10, 20), green.rect());
    pictures->show(QRect(10, 20, 50, 40));
    pictures->flush();
    serverSync();
    QCOMPARE(differing(&w, QRect(10, 20, 50, 40), green, QPoint(10, 20)), 0);

    // What the window shows is its background: the server paints it back by
    // itself, with no exposure sent to the program.
    spoil(&w, QRect(0, 0, 120, 90));
    xcb_clear_area(connection(), 1, xcb_window_t(w.internalWinId()), 0, 0, 0, 0);
    serverSync();
    QCOMPARE(differing(&w, QRect(10, 20, 50, 40), green, QPoint(10, 20)), 0);
    QCOMPARE(differing(&w, QRect(70, 45, 40, 25), frame, QPoint(0, 0)), 0);

    // Resized, it shows nothing until drawn again.
    pictures->resize(QSize(130, 95));
    pictures->show(QRect(0, 0, 130, 95));
    pictures->flush();
    serverSync();
    QCOMPARE(differing(&w, QRect(10, 20, 50, 40), QImage(), QPoint(0, 0)), 0);
  }

  // Changes handed to the server are made at their times with nobody asking;
  // stopping says exactly how many were made, and the server makes none of
  // the rest.
  void theServerPlaysTimedChangesUntilStopped() {
    Unpainted w;
    w.setAttribute(Qt::WA_TranslucentBackground);
    w.setAttribute(Qt::WA_PaintOnScreen);
    w.setGeometry(40, 40, 120, 90);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto pictures = ServerPictures::forWindow(&w);
    QVERIFY(pictures);
    const auto id = xcb_window_t(w.internalWinId());
    QImage colours[3];
    const QRgb rgb[3] = {qRgba(255, 0, 0, 255), qRgba(0, 0, 255, 255), qRgba(0, 255, 0, 255)};
    for (int i = 0; i < 3; ++i) {
      colours[i] = QImage(20, 20, QImage::Format_ARGB32_Premultiplied);
      colours[i].fill(rgb[i]);
      pictures->store(i, colours[i]);
    }
    auto change = [](std::int64_t at, int key, int x, int shape) {
      ServerPictures::Change c;
      c.at = at;
      c.key = key;
      c.origin = QPoint(x, 0);
      c.part = QRect(0, 0, 20, 20);
      c.shape = shape;
      c.area = QRect(x, 0, 20, 20);
      return c;
    };
    auto shows = [&](int key, int x) {
      serverSync();
      return differing(&w, QRect(x, 0, 20, 20), colours[key], QPoint(x, 0)) == 0;
    };
    auto shape = [&] { return serverShape(connection(), id); };
    // (Either shape holds every place the changes draw at.)
    const std::vector<QRegion> shapes{QRegion(0, 0, 120, 60) + QRegion(100, 80, 20, 10), QRegion(0, 0, 120, 90)};
    const Clock& clock = systemClock();

    // Two changes due at once and one an hour away.
    const std::int64_t now = clock.now();
    QVERIFY(pictures->play({change(now - 1000, 0, 0, 0), change(now, 1, 20, -1), change(now + 3'600'000, 2, 40, 1)},
                           shapes, clock));
    QVERIFY(pictures->isPlaying());
    QVERIFY(platform::testing::waitUntil([&] { return shows(0, 0) && shows(1, 20); }, 10000));
    QCOMPARE(shape(), shapes[0]);
    QCOMPARE(pictures->stop(), std::size_t(2));
    QVERIFY(!pictures->isPlaying());
    QVERIFY(!shows(2, 40));

    // Played again, and stopped before a change due soon: whatever `stop`
    // says was made is what the window shows, then and later.
    pictures->show(QRect(0, 0, 120, 90));  // (the background still holds the first two)
    QVERIFY(pictures->play({change(clock.now() + 300, 2, 40, 1)}, shapes, clock));
    const std::size_t made = pictures->stop();
    QTest::qWait(600);
    QCOMPARE(shows(2, 40), made == 1);
    QCOMPARE(shape(), made == 1 ? shapes[1] : shapes[0]);

    // And a third time, to the end.
    QVERIFY(pictures->play({change(clock.now(), 2, 60, 1)}, shapes, clock));
    QVERIFY(platform::testing::waitUntil([&] { return shows(2, 60); }, 10000));
    QCOMPARE(shape(), shapes[1]);
    QCOMPARE(pictures->stop(), std::size_t(1));
  }

  // The genie as the player sees it, beside a game window: after the entrance,
  // each picture of its idle life (the breath moves it, the eyes blink) shows
  // on the server, within its shape, and comes back whole after an exposure.
  void idleGenieShowsOnTheServer() {
    Scene scene({clock_.get(), random_.get()});
    QVERIFY(scene.genie);
    const auto& figure = scene.figure;
    const QRect figureRect = scene.figureRect;
    QWidget& game = scene.game;
    CharacterWindow& w = *scene.genie;
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    clock_->advance(CharacterWindow::kAppearMs + 100);
    QVERIFY(!w.isAppearing());
    // The pictures use the window that show() made: asking for one before
    // (winId()) marks the character as wanting a native window, and the game
    // window beside it then stopped taking clicks on its exit area.
    QVERIFY(!w.testAttribute(Qt::WA_NativeWindow));

    // Pixels of the figure that the server shows wrong (or -1 when the shape
    // is not the pose's): the shape is the pose's, moved down by the breath,
    // and within it the server shows the pose's pixels.
    auto wrongPixels = [&] {
      serverSync();
      const QRegion shape = w.mask();
      const QImage pose = figure->render(w.pose(), figureRect.size());
      const QRegion poseShape = opaqueRegion(pose, 64);
      const QPoint at(figureRect.left(), shape.boundingRect().top() - poseShape.boundingRect().top());
      if (poseShape.translated(at) != shape) return -1;
      return differing(&w, shape, pose, at);
    };
    Exposures exposures;
    QVERIFY(exposures.catchUp(&game));
    exposures.seen.clear();
    QSet<int> tops;  // of the shape
    bool closedEyes = false;
    for (int t = 0; t < 8000 && !(tops.size() == 3 && closedEyes); t += 40) {
      clock_->advance(40);
      // No events are handled: the server paints what the new shape uncovers.
      const int wrong = wrongPixels();
      QVERIFY2(wrong == 0, qPrintable(QStringLiteral("at %1 ms: %2 pixels wrong").arg(t).arg(wrong)));
      tops.insert(w.mask().boundingRect().top());
      closedEyes |= w.pose().eyes == Eyes::Closed;
    }
    QCOMPARE(tops.size(), qsizetype(3));  // up to two pixels lower, and back
    QVERIFY(closedEyes);
    // Nor did the breath send the program exposures to wake it: none for the
    // figure, and none for the game window it moved over, where the server
    // keeps what the figure covers.
    QVERIFY(exposures.catchUp(&game));
    QCOMPARE(exposures.seen.value(xcb_window_t(w.internalWinId())).size(), 0);
    if (serverKeepsCoveredPixels())
      QCOMPARE(exposures.seen.value(xcb_window_t(game.internalWinId())), QList<QRect>{QRect(0, 0, 1, 1)});

    // Spoilt pixels, then an exposure of them, as when a window that covered
    // the figure goes (where the server keeps no copy of covered windows):
    // the server paints the figure back whole, with no help from the program.
    spoil(&w, figureRect);
    QVERIFY(wrongPixels() > 0);
    xcb_clear_area(connection(), 1, xcb_window_t(w.internalWinId()), 0, 0, 0, 0);  // the whole window, exposed
    QCOMPARE(wrongPixels(), 0);                                                    // at once, by the server
  }

  // On the real clock the idle figure's breaths and blinks are played by the
  // server while the program sleeps; whatever then
  // happens to the figure takes it back from where it was.
  void idleLifePlaysWhileTheProgramSleeps() {
    Scene scene(Timing{});  // the system's clock
    QVERIFY(scene.genie);
    const auto& figure = scene.figure;
    const QRect figureRect = scene.figureRect;
    CharacterWindow& w = *scene.genie;
    QVERIFY(platform::testing::waitUntil([&] { return !w.isAppearing(); }, 10000));
    Onlooker onlooker;
    QVERIFY(onlooker.ok());

    // A picture caught between the requests of one change is taken again.
    auto look = [&] {
      for (int attempt = 0; attempt < 5; ++attempt) {
        if (auto seen = onlooker.look(&w, *figure, figureRect)) return seen;
        QThread::msleep(2);
      }
      return std::optional<Onlooker::Seen>{};
    };
    QSet<int> bobs;
    bool closedEyes = false;
    QElapsedTimer clock;
    clock.start();
    while (!(bobs.size() == 3 && closedEyes) && clock.elapsed() < 12000) {
      QThread::msleep(30);  // the program's own thread does nothing meanwhile
      const auto seen = look();
      QVERIFY2(seen, qPrintable(QStringLiteral("at %1 ms: not a whole picture").arg(clock.elapsed())));
      bobs.insert(seen->bob);
      closedEyes |= seen->eyes == Eyes::Closed;
    }
    QCOMPARE(bobs.size(), qsizetype(3));
    QVERIFY(closedEyes);

    // Talking takes the figure back: Qt's shape is then the server's, from
    // the picture the server showed last.
    w.setTalking(true);
    const auto seen = look();
    QVERIFY(seen);
    Pose pose;
    pose.eyes = seen->eyes;
    QCOMPARE(w.mask(), opaqueRegion(figure->render(pose, figureRect.size()), 64)
                           .translated(figureRect.topLeft() + QPoint(0, seen->bob)));
    w.setMouthLevel(1);
    QCOMPARE(w.pose().mouth, Mouth::Wide);
    w.setTalking(false);  // and idle again: the server plays on
    QThread::msleep(1200);
    QVERIFY(look());
  }
};

QTEST_MAIN(CharacterX11Test)
#include "character_x11_qtest.moc"
