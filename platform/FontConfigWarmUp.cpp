// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/FontConfigWarmUp.h"

#if defined(__linux__)
#include <dlfcn.h>
#endif

namespace platform {

FontConfigWarmUp::FontConfigWarmUp() {
#if defined(__linux__)
  // Only when the toolkit has brought fontconfig in already: never a library
  // of our own choosing. FcInit is safe to call from several threads; the
  // toolkit's own call later finds the configuration made.
  void* fontconfig = dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);
  if (!fontconfig) return;
  using Init = int (*)();
  const auto init = reinterpret_cast<Init>(dlsym(fontconfig, "FcInit"));
  if (init) thread_ = std::thread([init] { init(); });
  dlclose(fontconfig);  // only drops the count taken above; the toolkit holds it
#endif
}

FontConfigWarmUp::~FontConfigWarmUp() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace platform
