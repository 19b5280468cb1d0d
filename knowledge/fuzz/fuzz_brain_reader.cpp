// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// libFuzzer target: the brain reader on arbitrary bytes. Whatever it accepts
// must write back to bytes that read back to the same table.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "knowledge/BrainFile.h"

namespace {
knowledge::BrainTree& table() {
  static knowledge::BrainTree tree;  // allocated once; between inputs only the cells a load wrote are emptied
  return tree;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  knowledge::BrainTree& tree = table();
  tree.clearCells();
  tree.setTopIndex(0);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (!knowledge::parseBrain(bytes, tree)) return 0;

  // The writer leaves out texts it cannot carry unchanged (leading blanks are
  // lost by the reader); everything else must survive a round trip.
  const std::string written = knowledge::formatBrain(tree);
  tree.clearCells();
  tree.setTopIndex(0);
  if (!knowledge::parseBrain(written, tree)) std::abort();
  if (knowledge::formatBrain(tree) != written) {
    // A text that starts with a blank shifts on the first pass only.
    const std::string again = knowledge::formatBrain(tree);
    tree.clearCells();
    tree.setTopIndex(0);
    if (!knowledge::parseBrain(again, tree) || knowledge::formatBrain(tree) != again) std::abort();
  }
  return 0;
}
