// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Pictures on the X server, drawn there by copy requests; what the window
// shows is its background there.
#include "speech/ServerPictures.h"

#include <QGuiApplication>
#include <QWidget>
#include <QSysInfo>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "speech/Timing.h"

#ifdef ZARVO_HAVE_XCB
#include <xcb/shape.h>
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

// The application's own connection to the X server, if it has one.
xcb_connection_t* appConnection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

}  // namespace

std::unique_ptr<ServerPictures> ServerPictures::forWindow(QWidget* window) {
  xcb_connection_t* c = appConnection();
  if (!c || window->devicePixelRatioF() != 1.0) return nullptr;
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
  const std::uint32_t noExposures = 0;  // the foreground stays 0: clear, for filling
  xcb_create_gc(c, s->gc_, id, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
  s->makeFrame(QSize(g->width, g->height));
  // The server paints what comes into view from the background, so Qt need not
  // hear of it: each would wake the program twice, for nothing to do.
  s->eventMask_ = a->your_event_mask;
  const std::uint32_t mask = a->your_event_mask & ~std::uint32_t(XCB_EVENT_MASK_EXPOSURE);
  xcb_change_window_attributes(c, id, XCB_CW_EVENT_MASK, &mask);
  return s;
}

ServerPictures::~ServerPictures() {
  stop();
  forget();
  // The window, if Qt has not made it anew, goes back to being painted by Qt.
  const std::uint32_t values[] = {XCB_BACK_PIXMAP_NONE, eventMask_};
  const auto restored =
      xcb_change_window_attributes_checked(c_, window_, XCB_CW_BACK_PIXMAP | XCB_CW_EVENT_MASK, values);
  xcb_discard_reply(c_, restored.sequence);  // a window that is gone is no error here
  xcb_free_pixmap(c_, frame_);
  xcb_free_gc(c_, gc_);
  xcb_flush(c_);
}

void ServerPictures::makeFrame(const QSize& size) {
  if (frame_) xcb_free_pixmap(c_, frame_);  // the server keeps it while it is still the background
  size_ = size.expandedTo(QSize(1, 1));
  frame_ = xcb_generate_id(c_);
  const auto w = std::uint16_t(size_.width()), h = std::uint16_t(size_.height());
  xcb_create_pixmap(c_, depth_, frame_, window_, w, h);
  const xcb_rectangle_t all{0, 0, w, h};
  xcb_poly_fill_rectangle(c_, frame_, gc_, 1, &all);
  xcb_change_window_attributes(c_, window_, XCB_CW_BACK_PIXMAP, &frame_);
}

void ServerPictures::resize(const QSize& size) {
  if (size.expandedTo(QSize(1, 1)) != size_) makeFrame(size);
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

void ServerPictures::draw(int key, const QPoint& at, const QRect& part) {
  const auto p = pixmaps_.find(key);
  if (p != pixmaps_.end()) copyToFrame(*p, at, part);
}

void ServerPictures::copyToFrame(std::uint32_t pixmap, const QPoint& at, const QRect& part) {
  if (part.isEmpty()) return;
  xcb_copy_area(c_, pixmap, frame_, gc_, std::int16_t(part.x()), std::int16_t(part.y()),
                std::int16_t(at.x() + part.x()), std::int16_t(at.y() + part.y()), std::uint16_t(part.width()),
                std::uint16_t(part.height()));
}

void ServerPictures::put(const QImage& image, const QRect& part) {
  const QRect inImage = part & image.rect();
  putImage(frame_, image, inImage, inImage.topLeft());
}

void ServerPictures::show(const QRect& area) {
  const QRect a = area & QRect(QPoint(0, 0), size_);
  if (a.isEmpty()) return;  // (a width or height of 0 would mean "to the edge")
  xcb_clear_area(c_, 0, window_, std::int16_t(a.x()), std::int16_t(a.y()), std::uint16_t(a.width()),
                 std::uint16_t(a.height()));
}

struct ServerPictures::Step {
  std::int64_t at;
  std::uint32_t pixmap;
  QPoint origin;
  QRect part;
  const std::vector<xcb_rectangle_t>* shape;  // or null
  QRect area;
};

void ServerPictures::play(std::vector<Change> changes, std::vector<QRegion> shapes, const Clock& clock,
                          std::function<void()> finished) {
  stop();
  // All that the thread reads is made here, and none of it changes after (the
  // steps point into `rects`, whose rows stay where they are when it moves).
  std::vector<std::vector<xcb_rectangle_t>> rects;
  for (const QRegion& shape : shapes) {
    auto& r = rects.emplace_back();
    for (const QRect& part : shape)
      r.push_back(
          {std::int16_t(part.x()), std::int16_t(part.y()), std::uint16_t(part.width()), std::uint16_t(part.height())});
  }
  std::vector<Step> steps;
  for (const Change& c : changes) {
    const auto p = pixmaps_.find(c.key);
    const bool hasShape = c.shape >= 0 && std::size_t(c.shape) < rects.size();
    steps.push_back({c.at, p == pixmaps_.end() ? 0 : *p, c.origin, p == pixmaps_.end() ? QRect() : c.part,
                     hasShape ? &rects[std::size_t(c.shape)] : nullptr, c.area});
  }
  made_ = 0;
  stopping_ = false;
  player_ =
      std::thread([this, steps = std::move(steps), rects = std::move(rects), &clock, finished = std::move(finished)] {
        for (const Step& step : steps) {
          {
            // Waits on the steady clock for as long as `clock` says is left: one
            // wake for each change.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(step.at - clock.now());
            std::unique_lock lock(mutex_);
            if (wake_.wait_until(lock, deadline, [this] { return stopping_; })) return;
          }
          make(step);
          ++made_;
        }
        if (finished) finished();
      });
}

std::size_t ServerPictures::stop() {
  if (player_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    player_.join();
  }
  return made_;
}

void ServerPictures::make(const Step& step) {
  copyToFrame(step.pixmap, step.origin, step.part);
  if (step.shape) {
    xcb_shape_rectangles(c_, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED, window_, 0, 0,
                         std::uint32_t(step.shape->size()), step.shape->data());
  }
  show(step.area);
  xcb_flush(c_);
}

void ServerPictures::keepCoveredPixels(QWidget* window) {
  xcb_connection_t* c = appConnection();
  const auto id = static_cast<xcb_window_t>(window->internalWinId());
  if (!c || !id) return;
  const std::uint32_t whenMapped = XCB_BACKING_STORE_WHEN_MAPPED;
  xcb_change_window_attributes(c, id, XCB_CW_BACKING_STORE, &whenMapped);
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
void ServerPictures::resize(const QSize&) {}
void ServerPictures::makeFrame(const QSize&) {}
void ServerPictures::draw(int, const QPoint&, const QRect&) {}
void ServerPictures::copyToFrame(std::uint32_t, const QPoint&, const QRect&) {}
void ServerPictures::put(const QImage&, const QRect&) {}
void ServerPictures::show(const QRect&) {}
void ServerPictures::keepCoveredPixels(QWidget*) {}
void ServerPictures::play(std::vector<Change>, std::vector<QRegion>, const Clock&, std::function<void()>) {}
std::size_t ServerPictures::stop() { return made_; }
void ServerPictures::putImage(std::uint32_t, const QImage&, const QRect&, const QPoint&) {}
void ServerPictures::flush() {}

#endif

}  // namespace speech
