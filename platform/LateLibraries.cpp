// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Opening the sound, music and voice libraries on first use.
#include "platform/LateLibraries.h"

#include <dlfcn.h>

#include <iterator>

namespace platform {

bool openLateLibrary(const char* soname, const char* const* names, void** slots, int count) {
  for (int i = 0; i < count; ++i) slots[i] = nullptr;
  // Lazy binding: only the functions called are resolved, and the libraries
  // these bring in are not bound in full while the loader lock is held.
  void* handle = dlopen(soname, RTLD_LAZY | RTLD_LOCAL);
  if (!handle) return false;
  for (int i = 0; i < count; ++i) {
    slots[i] = dlsym(handle, names[i]);
    if (!slots[i]) {
      for (int j = 0; j < count; ++j) slots[j] = nullptr;
      dlclose(handle);
      return false;
    }
  }
  return true;
}

// Each table is made once, by the first caller (a function-local static), so
// every thread that asks meanwhile waits for it.
#define ZARVO_LATE_NAME(f) #f,
#define ZARVO_LATE_FILL(f) table.f = reinterpret_cast<decltype(table.f)>(slots[i++]);
#define ZARVO_LATE_LIBRARY(Table, getter, soname, LIST)                  \
  const Table* getter() {                                                \
    static const Table* const lib = []() -> const Table* {               \
      static const char* const names[] = {LIST(ZARVO_LATE_NAME)};        \
      constexpr int count = static_cast<int>(std::size(names));          \
      void* slots[count];                                                \
      if (!openLateLibrary(soname, names, slots, count)) return nullptr; \
      static Table table;                                                \
      int i = 0;                                                         \
      LIST(ZARVO_LATE_FILL)                                              \
      return &table;                                                     \
    }();                                                                 \
    return lib;                                                          \
  }

ZARVO_LATE_LIBRARY(SdlLibrary, sdlLibrary, "libSDL2-2.0.so.0", ZARVO_SDL_FUNCTIONS)
ZARVO_LATE_LIBRARY(FluidSynthLibrary, fluidSynthLibrary, "libfluidsynth.so.3", ZARVO_FLUIDSYNTH_FUNCTIONS)
ZARVO_LATE_LIBRARY(EspeakLibrary, espeakLibrary, "libespeak-ng.so.1", ZARVO_ESPEAK_FUNCTIONS)
ZARVO_LATE_LIBRARY(SamplerateLibrary, samplerateLibrary, "libsamplerate.so.0", ZARVO_SAMPLERATE_FUNCTIONS)

}  // namespace platform
