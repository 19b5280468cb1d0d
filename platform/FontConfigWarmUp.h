// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The system's font configuration (fontconfig's files and caches, some
// milliseconds to read) read on a thread of its own while the application
// connects to the display, so that the first text drawn finds it ready.
#pragma once

#include <thread>

namespace platform {

class FontConfigWarmUp {
 public:
  // Starts reading, where the program's font library is fontconfig (it is
  // already loaded with the toolkit); elsewhere does nothing.
  FontConfigWarmUp();
  ~FontConfigWarmUp();  // waits for the reading to end
  FontConfigWarmUp(const FontConfigWarmUp&) = delete;
  FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

 private:
  std::thread thread_;
};

}  // namespace platform
