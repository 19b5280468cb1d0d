// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "testsupport/Brains.h"

#include <algorithm>

#include "knowledge/BrainFile.h"
#include "testsupport/Files.h"

namespace testsupport {

std::string topLine(int top) { return knowledge::formatTopLine(top); }

std::string recordLine(int index, std::string_view text) { return knowledge::formatRecord(index, text); }

// A negative `top` is replaced by the highest index among the records, or 0 when there are none;
// records {3, "a"} and {7, "b"} give the top line for 7. The records keep the order given and are
// never sorted.
std::string brainBytes(std::initializer_list<Record> records, int top) {
  if (top < 0) {
    top = 0;
    for (const Record& r : records) top = std::max(top, r.first);
  }
  std::string bytes = topLine(top);
  for (const Record& r : records) bytes += recordLine(r.first, r.second);
  return bytes;
}

// Only the write reports failure; the bytes come from brainBytes with the same `top` rule.
bool writeBrain(const std::filesystem::path& path, std::initializer_list<Record> records, int top) {
  return writeAll(path, brainBytes(records, top));
}

}  // namespace testsupport
