// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// xhelper: what the end-to-end test and the benchmarks need of the X display
// beyond xdotool.
//
//   xhelper close TITLE          asks the top-level window whose name starts with
//                                TITLE to close (WM_DELETE_WINDOW), as its close
//                                box would; exit 1 when there is none
//   xhelper map-time TITLE CMD...  starts CMD, waits until it maps a top-level
//                                window whose name starts with TITLE, prints the
//                                microseconds from the start, ends CMD
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  auto cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> r(xcb_intern_atom_reply(c, cookie, nullptr),
                                                                   &std::free);
  return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::string windowName(xcb_connection_t* c, xcb_window_t w) {
  auto cookie = xcb_get_property(c, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024);
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> r(xcb_get_property_reply(c, cookie, nullptr),
                                                                    &std::free);
  if (!r) return {};
  return std::string(static_cast<const char*>(xcb_get_property_value(r.get())),
                     static_cast<std::size_t>(xcb_get_property_value_length(r.get())));
}

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

int closeWindow(xcb_connection_t* c, xcb_window_t root, const char* title) {
  auto cookie = xcb_query_tree(c, root);
  std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(xcb_query_tree_reply(c, cookie, nullptr),
                                                                     &std::free);
  if (!tree) return 1;
  const xcb_window_t* kids = xcb_query_tree_children(tree.get());
  const int n = xcb_query_tree_children_length(tree.get());
  const xcb_atom_t protocols = atom(c, "WM_PROTOCOLS"), del = atom(c, "WM_DELETE_WINDOW");
  for (int i = 0; i < n; ++i) {
    if (!startsWith(windowName(c, kids[i]), title)) continue;
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = kids[i];
    ev.type = protocols;
    ev.data.data32[0] = del;
    ev.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, kids[i], XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
    // A round trip: the server has sent the message on before this returns.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return 0;
  }
  return 1;
}

int mapTime(xcb_connection_t* c, xcb_window_t root, const char* title, char** command) {
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(c);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    execvp(command[0], command);
    std::perror(command[0]);
    _exit(127);
  }
  long long micros = -1;
  while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
    const bool mapped = (e->response_type & 0x7F) == XCB_MAP_NOTIFY;
    const xcb_window_t w = mapped ? reinterpret_cast<xcb_map_notify_event_t*>(e)->window : 0;
    std::free(e);
    if (mapped && startsWith(windowName(c, w), title)) {
      micros = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
      break;
    }
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) break;  // ended without the window
  }
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  if (micros < 0) return 1;
  std::printf("%lld\n", micros);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: xhelper close TITLE | xhelper map-time TITLE CMD...\n");
    return 2;
  }
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "xhelper: no X display\n");
    return 2;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  int rc = 2;
  if (std::strcmp(argv[1], "close") == 0)
    rc = closeWindow(c, root, argv[2]);
  else if (std::strcmp(argv[1], "map-time") == 0 && argc >= 4)
    rc = mapTime(c, root, argv[2], argv + 3);
  xcb_disconnect(c);
  return rc;
}
