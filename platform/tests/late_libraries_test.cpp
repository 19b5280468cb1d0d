// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The sound, music and voice libraries are opened on first use, not before,
// and a library or function that is missing leaves nothing half filled.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>

#include "platform/LateLibraries.h"

using platform::openLateLibrary;

namespace {

bool loaded(const char* soname) {
  void* handle = dlopen(soname, RTLD_LAZY | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

TEST(LateLibrariesTest, OpensALibraryAndFindsItsFunctions) {
  const char* const names[] = {"cos", "sqrt"};
  void* slots[2] = {};
  ASSERT_TRUE(openLateLibrary("libm.so.6", names, slots, 2));
  EXPECT_EQ(reinterpret_cast<double (*)(double)>(slots[0])(0.0), 1.0);
  EXPECT_EQ(reinterpret_cast<double (*)(double)>(slots[1])(9.0), 3.0);
}

TEST(LateLibrariesTest, AMissingLibraryOrFunctionLeavesEverySlotEmpty) {
  const char* const names[] = {"cos", "no_such_function_here", "sqrt"};
  void* slots[3] = {&slots, &slots, &slots};
  EXPECT_FALSE(openLateLibrary("libm.so.6", names, slots, 3));
  for (void* s : slots) EXPECT_EQ(s, nullptr);

  void* more[1] = {&more};
  EXPECT_FALSE(openLateLibrary("libzarvo-no-such-library.so.9", names, more, 1));
  EXPECT_EQ(more[0], nullptr);
}

// Each library: not in the process until asked for (the program does not link
// it), then there with every function the program calls; asked again, the same
// table.
TEST(LateLibrariesTest, EachLibraryComesInAtItsFirstUseComplete) {
  struct Case {
    const char* soname;
    const void* (*get)();
  };
  const Case cases[] = {
      {"libSDL2-2.0.so.0", [] { return static_cast<const void*>(platform::sdlLibrary()); }},
      {"libfluidsynth.so.3", [] { return static_cast<const void*>(platform::fluidSynthLibrary()); }},
      {"libespeak-ng.so.1", [] { return static_cast<const void*>(platform::espeakLibrary()); }},
      {"libsamplerate.so.0", [] { return static_cast<const void*>(platform::samplerateLibrary()); }},
  };
  for (const Case& c : cases) EXPECT_FALSE(loaded(c.soname)) << c.soname << " is loaded before its first use";
  for (const Case& c : cases) {
    const void* table = c.get();
    ASSERT_NE(table, nullptr) << c.soname;
    EXPECT_TRUE(loaded(c.soname)) << c.soname;
    EXPECT_EQ(c.get(), table) << c.soname;
  }
  // A function taken from the table works.
  const platform::SamplerateLibrary* sr = platform::samplerateLibrary();
  const short in[2] = {16384, -32768};
  float out[2] = {};
  sr->src_short_to_float_array(in, out, 2);
  EXPECT_FLOAT_EQ(out[0], 0.5f);
  EXPECT_FLOAT_EQ(out[1], -1.0f);
}

}  // namespace
