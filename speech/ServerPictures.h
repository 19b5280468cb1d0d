// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Pictures kept by the X server for one of the program's windows, and drawn
// into it there: showing a stored picture, or a part of one, is one copy
// request. The program neither paints nor sends pixels for it, nor waits for
// the server, so a window whose pictures change now and then while the game
// sits idle costs next to nothing.
//
// Only for an X11 window of scale 1 whose pixels are laid out as a
// premultiplied ARGB32 image's (the usual 32-bit visual with alpha, and the
// 24-bit one); anywhere else `forWindow` gives nothing and the window paints
// as any other.
#pragma once

#include <QHash>
#include <QImage>
#include <QRect>
#include <cstdint>
#include <memory>

class QWidget;
struct xcb_connection_t;

namespace speech {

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

  bool has(int key) const { return pixmaps_.contains(key); }
  // Stores `image` (premultiplied ARGB32, device pixels) under `key`,
  // replacing what was stored there.
  void store(int key, const QImage& image);
  void forget();  // frees every stored picture

  // Shows `part` of the picture stored under `key` (its own coordinates)
  // with the picture's top-left corner at `at` in the window.
  void show(int key, const QPoint& at, const QRect& part);
  // Sends `part` of `image` (window coordinates, the image covering the
  // window) straight to the window.
  void put(const QImage& image, const QRect& part);
  // Sends the requests made so far.
  void flush();

 private:
  ServerPictures() = default;
  void putImage(std::uint32_t drawable, const QImage& image, const QRect& part, const QPoint& at);

  xcb_connection_t* c_ = nullptr;  // the application's own connection; not ours to close
  std::uint32_t window_ = 0;
  std::uint32_t gc_ = 0;
  std::uint8_t depth_ = 0;
  std::size_t maxRequestBytes_ = 0;
  QHash<int, std::uint32_t> pixmaps_;
};

}  // namespace speech
