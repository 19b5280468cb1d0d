// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Pictures on the X server, drawn there by copy requests.
#include "speech/ServerPictures.h"

#include <QGuiApplication>
#include <QWidget>
#include <QSysInfo>
#include <algorithm>
#include <cstdlib>
#include <vector>

#ifdef ZARVO_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace speech {

#ifdef ZARVO_HAVE_XCB

namespace {

template <typename T>
struct Reply {
  T* p;
  explicit Reply(T* reply) : p(reply) {}
  ~Reply() { std::free(p); }
  Reply(const Reply&) = delete;
  Reply& operator=(const Reply&) = delete;
  T* operator->() const { return p; }
  explicit operator bool() const { return p != nullptr; }
};

// Whether the server takes 32-bit pixels of `depth`, in this machine's byte
// order, with red, green and blue where a QImage::Format_ARGB32_Premultiplied
// has them, for windows of `visualId`.
bool pixelsMatch(xcb_connection_t* c, std::uint8_t depth, xcb_visualid_t visualId) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  const auto order =
      QSysInfo::ByteOrder == QSysInfo::LittleEndian ? XCB_IMAGE_ORDER_LSB_FIRST : XCB_IMAGE_ORDER_MSB_FIRST;
  if (setup->image_byte_order != order) return false;
  bool format = false;
  for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
    if (f.data->depth == depth) format = f.data->bits_per_pixel == 32 && f.data->scanline_pad == 32;
  }
  if (!format) return false;
  for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s)) {
    for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d)) {
      for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
        if (v.data->visual_id != visualId) continue;
        return d.data->depth == depth && v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
               v.data->red_mask == 0xff0000 && v.data->green_mask == 0xff00 && v.data->blue_mask == 0xff;
      }
    }
  }
  return false;
}

}  // namespace

std::unique_ptr<ServerPictures> ServerPictures::forWindow(QWidget* window) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection() || window->devicePixelRatioF() != 1.0) return nullptr;
  xcb_connection_t* c = x11->connection();
  // Not winId(): that would mark the widget, and the game window it belongs
  // to, as wanting native windows of their own.
  const auto id = static_cast<xcb_window_t>(window->internalWinId());
  if (!id) return nullptr;
  const auto geometry = xcb_get_geometry(c, id);
  const auto attributes = xcb_get_window_attributes(c, id);
  Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c, geometry, nullptr));
  Reply<xcb_get_window_attributes_reply_t> a(xcb_get_window_attributes_reply(c, attributes, nullptr));
  if (!g || !a || (g->depth != 24 && g->depth != 32) || !pixelsMatch(c, g->depth, a->visual)) return nullptr;

  std::unique_ptr<ServerPictures> s(new ServerPictures);
  s->c_ = c;
  s->window_ = id;
  s->depth_ = g->depth;
  // What one request may carry (the length is counted in 4-byte units).
  s->maxRequestBytes_ = std::size_t(xcb_get_maximum_request_length(c)) * 4;
  s->gc_ = xcb_generate_id(c);
  const std::uint32_t noExposures = 0;
  xcb_create_gc(c, s->gc_, id, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
  return s;
}

ServerPictures::~ServerPictures() {
  forget();
  xcb_free_gc(c_, gc_);
  xcb_flush(c_);
}

bool ServerPictures::stillFor(const QWidget* window) const {
  return window->internalWinId() == WId(window_) && window->devicePixelRatioF() == 1.0;
}

void ServerPictures::forget() {
  for (std::uint32_t p : std::as_const(pixmaps_)) xcb_free_pixmap(c_, p);
  pixmaps_.clear();
}

void ServerPictures::store(int key, const QImage& image) {
  if (const auto old = pixmaps_.find(key); old != pixmaps_.end()) xcb_free_pixmap(c_, *old);
  const std::uint32_t p = xcb_generate_id(c_);
  xcb_create_pixmap(c_, depth_, p, window_, std::uint16_t(image.width()), std::uint16_t(image.height()));
  pixmaps_.insert(key, p);
  putImage(p, image, image.rect(), QPoint(0, 0));
}

void ServerPictures::show(int key, const QPoint& at, const QRect& part) {
  const auto p = pixmaps_.find(key);
  if (p == pixmaps_.end() || part.isEmpty()) return;
  xcb_copy_area(c_, *p, window_, gc_, std::int16_t(part.x()), std::int16_t(part.y()), std::int16_t(at.x() + part.x()),
                std::int16_t(at.y() + part.y()), std::uint16_t(part.width()), std::uint16_t(part.height()));
}

void ServerPictures::put(const QImage& image, const QRect& part) {
  const QRect inImage = part & image.rect();
  putImage(window_, image, inImage, inImage.topLeft());
}

void ServerPictures::putImage(std::uint32_t drawable, const QImage& image, const QRect& part, const QPoint& at) {
  if (part.isEmpty()) return;
  const QImage pixels = image.format() == QImage::Format_ARGB32_Premultiplied || image.format() == QImage::Format_RGB32
                            ? image
                            : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const std::size_t rowBytes = std::size_t(part.width()) * 4;
  // Rows in as many requests as the server's limit on a request asks for.
  const int rowsPerRequest = int(std::max<std::size_t>(1, (maxRequestBytes_ - 64) / rowBytes));
  std::vector<std::uint8_t> rows;
  for (int y = part.top(); y <= part.bottom(); y += rowsPerRequest) {
    const int n = std::min(rowsPerRequest, part.bottom() + 1 - y);
    const std::uint8_t* data;
    if (part.left() == 0 && part.width() == pixels.width()) {
      data = pixels.constScanLine(y);  // whole rows lie one after another
    } else {
      rows.resize(rowBytes * std::size_t(n));
      for (int i = 0; i < n; ++i)
        std::copy_n(pixels.constScanLine(y + i) + std::size_t(part.left()) * 4, rowBytes,
                    rows.data() + rowBytes * std::size_t(i));
      data = rows.data();
    }
    xcb_put_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, gc_, std::uint16_t(part.width()), std::uint16_t(n),
                  std::int16_t(at.x()), std::int16_t(at.y() + y - part.top()), 0, depth_,
                  std::uint32_t(rowBytes * std::size_t(n)), data);
  }
}

void ServerPictures::flush() { xcb_flush(c_); }

#else  // no X11 here: every window paints as any other

std::unique_ptr<ServerPictures> ServerPictures::forWindow(QWidget*) { return nullptr; }
ServerPictures::~ServerPictures() = default;
bool ServerPictures::stillFor(const QWidget*) const { return false; }
void ServerPictures::store(int, const QImage&) {}
void ServerPictures::forget() {}
void ServerPictures::show(int, const QPoint&, const QRect&) {}
void ServerPictures::put(const QImage&, const QRect&) {}
void ServerPictures::putImage(std::uint32_t, const QImage&, const QRect&, const QPoint&) {}
void ServerPictures::flush() {}

#endif

}  // namespace speech
