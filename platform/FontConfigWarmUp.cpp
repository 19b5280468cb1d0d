// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/FontConfigWarmUp.h"

#include "platform/LateLibraries.h"

namespace platform {

FontConfigWarmUp::FontConfigWarmUp() {
#if defined(__linux__)
  // Through the run-time loader: the toolkit has loaded fontconfig already, so
  // this only looks the function up. FcInit is safe to call from several
  // threads; the toolkit's own call later finds the configuration made.
  static const char* const names[] = {"FcInit"};
  void* slots[1];
  if (!openLateLibrary("libfontconfig.so.1", names, slots, 1)) return;
  using Init = int (*)();
  const auto init = reinterpret_cast<Init>(slots[0]);
  thread_ = std::thread([init] { init(); });
#endif
}

FontConfigWarmUp::~FontConfigWarmUp() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace platform
