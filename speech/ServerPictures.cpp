// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Pictures on the X server, drawn there by copy requests; what the window
// shows is its background there.
#include "speech/ServerPictures.h"

#include <QGuiApplication>
#include <QWidget>
#include <QSysInfo>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "speech/Timing.h"

#ifdef ZARVO_HAVE_XCB
#include <xcb/shape.h>
#include <xcb/sync.h>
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
  s->root_ = g->root;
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
  if (bitmapGc_) xcb_free_gc(c_, bitmapGc_);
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

void ServerPictures::draw(int key, const QPoint& at, const QRect& part) { drawOn(c_, gc_, key, at, part); }

void ServerPictures::drawOn(xcb_connection_t* c, std::uint32_t gc, int key, const QPoint& at, const QRect& part) {
  const auto p = pixmaps_.find(key);
  if (p == pixmaps_.end() || part.isEmpty()) return;
  xcb_copy_area(c, *p, frame_, gc, std::int16_t(part.x()), std::int16_t(part.y()), std::int16_t(at.x() + part.x()),
                std::int16_t(at.y() + part.y()), std::uint16_t(part.width()), std::uint16_t(part.height()));
}

void ServerPictures::put(const QImage& image, const QRect& part) {
  const QRect inImage = part & image.rect();
  putImage(frame_, image, inImage, inImage.topLeft());
}

void ServerPictures::show(const QRect& area) { showOn(c_, area); }

void ServerPictures::showOn(xcb_connection_t* c, const QRect& area) {
  const QRect a = area & QRect(QPoint(0, 0), size_);
  if (a.isEmpty()) return;  // (a width or height of 0 would mean "to the edge")
  xcb_clear_area(c, 0, window_, std::int16_t(a.x()), std::int16_t(a.y()), std::uint16_t(a.width()),
                 std::uint16_t(a.height()));
}

namespace {

xcb_sync_int64_t int64(std::int64_t v) { return {std::int32_t(v >> 32), std::uint32_t(v)}; }
std::int64_t int64(xcb_sync_int64_t v) { return std::int64_t(std::uint64_t(std::uint32_t(v.hi)) << 32 | v.lo); }

// The server's counter of its own time in milliseconds, or 0.
std::uint32_t serverTimeCounter(xcb_connection_t* c) {
  Reply<xcb_sync_list_system_counters_reply_t> list(
      xcb_sync_list_system_counters_reply(c, xcb_sync_list_system_counters(c), nullptr));
  if (!list) return 0;
  // Each counter is its id, its resolution and its name, padded to 4 bytes
  // (libxcb's iterator steps by the structure's size, not the protocol's).
  constexpr std::size_t kHead = 14;
  const auto* p = reinterpret_cast<const std::uint8_t*>(xcb_sync_list_system_counters_counters_iterator(list.p).data);
  const auto* end = p + std::size_t(list->length) * 4;
  for (std::uint32_t i = 0; i < list->counters_len && p + kHead <= end; ++i) {
    xcb_sync_systemcounter_t counter;
    std::memcpy(&counter, p, sizeof counter);
    const auto* name = reinterpret_cast<const char*>(p + kHead);
    if (name + counter.name_len > reinterpret_cast<const char*>(end)) break;
    if (std::string_view(name, counter.name_len) == "SERVERTIME") return counter.counter;
    p += (kHead + counter.name_len + 3) & ~std::size_t(3);
  }
  return 0;
}

}  // namespace

bool ServerPictures::play(const std::vector<Change>& changes, const std::vector<QRegion>& shapes, const Clock& clock) {
  stop();
  if (changes.empty() || changes.size() > kMaxChanges) return false;
  if (!serverTime_) {
    if (!xcb_get_extension_data(c_, &xcb_sync_id)->present) return false;
    serverTime_ = serverTimeCounter(c_);
    if (!serverTime_) return false;
  }
  if (!startPlayer()) return false;

  for (const QRegion& shape : shapes) shapeBitmaps_.push_back(shapeBitmap(shape));
  made_ = xcb_generate_id(c_);
  xcb_sync_create_counter(c_, made_, int64(0));
  // The answer comes once all of the above is made: the player's requests,
  // which name it, are sent after.
  Reply<xcb_sync_query_counter_reply_t> time(
      xcb_sync_query_counter_reply(c_, xcb_sync_query_counter(c_, serverTime_), nullptr));
  if (!time) {
    endPlay();
    return false;
  }
  const std::int64_t toServerTime = int64(time->counter_value) - clock.now();

  std::int64_t n = 0;
  for (const Change& change : changes) {
    xcb_sync_waitcondition_t when{};
    when.trigger.counter = serverTime_;
    when.trigger.wait_type = XCB_SYNC_VALUETYPE_ABSOLUTE;
    when.trigger.wait_value = int64(change.at + toServerTime);
    when.trigger.test_type = XCB_SYNC_TESTTYPE_POSITIVE_COMPARISON;
    when.event_threshold = int64(std::numeric_limits<std::int64_t>::max());  // no event when it is met
    xcb_sync_await(player_, 1, &when);
    drawOn(player_, playerGc_, change.key, change.origin, change.part);
    if (change.shape >= 0 && std::size_t(change.shape) < shapeBitmaps_.size())
      xcb_shape_mask(player_, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, window_, 0, 0,
                     shapeBitmaps_[std::size_t(change.shape)]);
    showOn(player_, change.area);
    xcb_sync_set_counter(player_, made_, int64(++n));
  }
  xcb_flush(player_);
  return true;
}

bool ServerPictures::startPlayer() {
  // The display the application's connection was made to: the one in the
  // environment, unless it was given another on the command line. The window's
  // geometry, asked on both connections, tells.
  player_ = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(player_)) {
    xcb_disconnect(player_);
    player_ = nullptr;
    return false;
  }
  xcb_prefetch_extension_data(player_, &xcb_sync_id);
  xcb_prefetch_extension_data(player_, &xcb_shape_id);
  // The player's graphics context, made before the answer below, so that it
  // is known to the server by then: `stop` names it to have the player closed.
  playerGc_ = xcb_generate_id(player_);
  const std::uint32_t noExposures = 0;
  xcb_create_gc(player_, playerGc_, window_, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
  Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(player_, xcb_get_geometry(player_, window_), nullptr));
  if (!g || g->root != root_ || g->depth != depth_ || !xcb_get_extension_data(player_, &xcb_sync_id)->present ||
      !xcb_get_extension_data(player_, &xcb_shape_id)->present) {
    xcb_disconnect(player_);
    player_ = nullptr;
    playerGc_ = 0;
    return false;
  }
  return true;
}

std::uint32_t ServerPictures::shapeBitmap(const QRegion& shape) {
  const std::uint32_t bitmap = xcb_generate_id(c_);
  const auto w = std::uint16_t(size_.width()), h = std::uint16_t(size_.height());
  xcb_create_pixmap(c_, 1, bitmap, window_, w, h);
  if (!bitmapGc_) {
    bitmapGc_ = xcb_generate_id(c_);
    xcb_create_gc(c_, bitmapGc_, bitmap, 0, nullptr);
  }
  std::uint32_t bit = 0;
  xcb_change_gc(c_, bitmapGc_, XCB_GC_FOREGROUND, &bit);
  const xcb_rectangle_t all{0, 0, w, h};
  xcb_poly_fill_rectangle(c_, bitmap, bitmapGc_, 1, &all);
  std::vector<xcb_rectangle_t> rects;
  for (const QRect& r : shape)
    rects.push_back({std::int16_t(r.x()), std::int16_t(r.y()), std::uint16_t(r.width()), std::uint16_t(r.height())});
  bit = 1;
  xcb_change_gc(c_, bitmapGc_, XCB_GC_FOREGROUND, &bit);
  // As many rectangles to a request as the server takes.
  const std::size_t perRequest = std::max<std::size_t>(1, (maxRequestBytes_ - 64) / sizeof(xcb_rectangle_t));
  for (std::size_t i = 0; i < rects.size(); i += perRequest)
    xcb_poly_fill_rectangle(c_, bitmap, bitmapGc_, std::uint32_t(std::min(perRequest, rects.size() - i)),
                            rects.data() + i);
  return bitmap;
}

std::size_t ServerPictures::stop() {
  if (!player_) return 0;
  // The server closes the player's connection, with the requests it has not
  // made yet; then it says how far the player got. Only while that
  // connection stands: once the server has closed it, the number that named
  // it could name another client. (Whatever the server sent the player, the
  // errors of changes to a window gone, is read and dropped on the way.)
  while (xcb_generic_event_t* e = xcb_poll_for_event(player_)) std::free(e);
  if (!xcb_connection_has_error(player_)) xcb_discard_reply(c_, xcb_kill_client_checked(c_, playerGc_).sequence);
  Reply<xcb_sync_query_counter_reply_t> made(
      xcb_sync_query_counter_reply(c_, xcb_sync_query_counter(c_, made_), nullptr));
  const std::size_t n = made ? std::size_t(std::max<std::int64_t>(0, int64(made->counter_value))) : 0;
  endPlay();
  return n;
}

void ServerPictures::endPlay() {
  if (player_) xcb_disconnect(player_);
  player_ = nullptr;
  playerGc_ = 0;
  if (made_) xcb_sync_destroy_counter(c_, made_);
  made_ = 0;
  for (std::uint32_t b : shapeBitmaps_) xcb_free_pixmap(c_, b);
  shapeBitmaps_.clear();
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
void ServerPictures::put(const QImage&, const QRect&) {}
void ServerPictures::show(const QRect&) {}
void ServerPictures::keepCoveredPixels(QWidget*) {}
bool ServerPictures::play(const std::vector<Change>&, const std::vector<QRegion>&, const Clock&) { return false; }
std::size_t ServerPictures::stop() { return 0; }
void ServerPictures::putImage(std::uint32_t, const QImage&, const QRect&, const QPoint&) {}
void ServerPictures::flush() {}

#endif

}  // namespace speech
