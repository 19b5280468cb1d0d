// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Pictures kept by the X server for one of the program's windows, and drawn
// into it there: showing a stored picture, or a part of one, is a copy request
// or two. The program neither paints nor sends pixels for it, nor waits for
// the server, so a window whose pictures change now and then while the game
// sits idle costs next to nothing.
//
// What the window shows is kept on the server too, as its background: the
// server itself paints whatever part of the window comes into view (a shape
// that grows, a window that covered it going away), and the program is not
// told of those exposures at all.
//
// A list of timed changes can also be handed to the server at once (`play`):
// the server makes each at its time, so that a window's pictures change while
// the program sleeps.
//
// Only for an X11 window of scale 1 whose pixels are laid out as a
// premultiplied ARGB32 image's (the usual 32-bit visual with alpha, and the
// 24-bit one); anywhere else `forWindow` gives nothing and the window paints
// as any other.
#pragma once

#include <QHash>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QRegion>
#include <cstdint>
#include <memory>
#include <vector>

class QWidget;
struct xcb_connection_t;

namespace speech {

class Clock;

class ServerPictures {
 public:
  // Null also while `window` has no native window yet (before it is shown).
  static std::unique_ptr<ServerPictures> forWindow(QWidget* window);
  ~ServerPictures();
  ServerPictures(const ServerPictures&) = delete;
  ServerPictures& operator=(const ServerPictures&) = delete;

  // False once the widget has another native window than the one these
  // pictures were made for.
  bool stillFor(const QWidget* window) const;

  // The window's new size: what it shows is to be drawn again.
  void resize(const QSize& size);

  bool has(int key) const { return pixmaps_.contains(key); }
  // Stores `image` (premultiplied ARGB32, device pixels) under `key`,
  // replacing what was stored there.
  void store(int key, const QImage& image);
  void forget();  // frees every stored picture

  // Draws `part` of the picture stored under `key` (its own coordinates)
  // with the picture's top-left corner at `at` into what the window shows.
  // It shows there once `show` is asked for, or the server paints that part
  // of the window for some other reason.
  void draw(int key, const QPoint& at, const QRect& part);
  // Draws `part` of `image` (window coordinates, the image covering the
  // window) into what the window shows, sending the pixels.
  void put(const QImage& image, const QRect& part);
  // Shows what was drawn, in `area` of the window.
  void show(const QRect& area);
  // Sends the requests made so far.
  void flush();

  // A change of the window's picture at a given time: `part` of the picture
  // stored under `key` (its own coordinates) drawn with its top-left corner
  // at `origin`, the window's shape set to `shape` if there is one, and
  // `area` of the window shown.
  struct Change {
    std::int64_t at = 0;  // on the clock given to play
    int key = 0;
    QPoint origin;
    QRect part;
    int shape = -1;  // an index into the shapes given to play; -1 keeps the shape
    QRect area;
  };
  // Hands `changes` (in the order of their times, on `clock`, which must be
  // the system's steady one) to the server, which makes each at its time; the
  // program is not woken for them. The pictures the changes name must be
  // stored. Until `stop`, nothing else may be asked of these pictures. False,
  // with nothing played, where the server cannot do this; the caller then
  // makes the changes itself.
  bool play(const std::vector<Change>& changes, const std::vector<QRegion>& shapes, const Clock& clock);
  bool isPlaying() const { return player_ != nullptr; }
  // Stops playing, if it is, and says how many of the changes were made: the
  // server makes none of the rest.
  std::size_t stop();
  // How many changes `play` hands over at most: about two minutes of a
  // figure's breaths and blinks, and few enough bytes for the connection to
  // take them all without waiting for the server.
  static constexpr std::size_t kMaxChanges = 240;

  // Asks the server to keep the pixels of `window` that other windows cover,
  // where it can, so that a window moving over it does not have it paint
  // them again when it moves on. Nothing off X11.
  static void keepCoveredPixels(QWidget* window);

 private:
  ServerPictures() = default;
  void makeFrame(const QSize& size);
  // `draw` and `show` on a given connection: the application's, or the player's.
  void drawOn(xcb_connection_t* c, std::uint32_t gc, int key, const QPoint& at, const QRect& part);
  void showOn(xcb_connection_t* c, const QRect& area);
  void putImage(std::uint32_t drawable, const QImage& image, const QRect& part, const QPoint& at);
  bool startPlayer();
  std::uint32_t shapeBitmap(const QRegion& shape);
  void endPlay();

  xcb_connection_t* c_ = nullptr;  // the application's own connection; not ours to close
  std::uint32_t window_ = 0;
  std::uint32_t root_ = 0;
  std::uint32_t gc_ = 0;
  std::uint32_t frame_ = 0;  // what the window shows: its background
  QSize size_;
  std::uint32_t eventMask_ = 0;  // the events Qt had asked for
  std::uint8_t depth_ = 0;
  std::size_t maxRequestBytes_ = 0;
  QHash<int, std::uint32_t> pixmaps_;

  // While playing: a connection of the pictures' own, whose requests wait on
  // the server's clock (and which is closed by the server to stop them).
  xcb_connection_t* player_ = nullptr;
  std::uint32_t playerGc_ = 0;    // the player's; by it the server knows whom to close
  std::uint32_t serverTime_ = 0;  // the server's clock, a counter of milliseconds
  std::uint32_t made_ = 0;        // a counter of the changes made
  std::uint32_t bitmapGc_ = 0;
  std::vector<std::uint32_t> shapeBitmaps_;
};

}  // namespace speech
