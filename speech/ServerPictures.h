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
// A list of timed changes can also be played from a thread of the pictures'
// own (`play`), so that a window's pictures change while the rest of the
// program sleeps.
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
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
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
  // Makes `changes` (in the order of their times), each at its time on
  // `clock`, from a thread of its own; then, unless stopped, calls `finished`
  // from that thread. The pictures the changes name must be stored. Until
  // `stop`, nothing else may be asked of these pictures, and `clock` must be
  // one that any thread may read.
  void play(std::vector<Change> changes, std::vector<QRegion> shapes, const Clock& clock,
            std::function<void()> finished);
  bool isPlaying() const { return player_.joinable(); }
  // Stops playing, if it is, and says how many of the changes were made.
  std::size_t stop();

  // Asks the server to keep the pixels of `window` that other windows cover,
  // where it can, so that a window moving over it does not have it paint
  // them again when it moves on. Nothing off X11.
  static void keepCoveredPixels(QWidget* window);

 private:
  ServerPictures() = default;
  void makeFrame(const QSize& size);
  void copyToFrame(std::uint32_t pixmap, const QPoint& at, const QRect& part);
  void putImage(std::uint32_t drawable, const QImage& image, const QRect& part, const QPoint& at);
  struct Step;  // a change, ready for the player's thread
  void make(const Step& step);

  xcb_connection_t* c_ = nullptr;  // the application's own connection; not ours to close
  std::uint32_t window_ = 0;
  std::uint32_t gc_ = 0;
  std::uint32_t frame_ = 0;  // what the window shows: its background
  QSize size_;
  std::uint32_t eventMask_ = 0;  // the events Qt had asked for
  std::uint8_t depth_ = 0;
  std::size_t maxRequestBytes_ = 0;
  QHash<int, std::uint32_t> pixmaps_;

  std::thread player_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;  // guarded by mutex_
  std::atomic<std::size_t> made_{0};
};

}  // namespace speech
