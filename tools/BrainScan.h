// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A record-by-record view of a brain file's bytes, read with the game's own
// reader (knowledge::BrainReader), so that a checker can say which line did what.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

struct ScannedRecord {
  std::size_t line = 0;  // 1-based line where the record's index starts
  int index = 0;
  std::string text;  // the text the reader stores
  std::string raw;   // the whole line as it stands in the file, without CR LF
};

struct BrainScan {
  // False when the game cannot load the bytes; `error` and `errorLine` say why.
  bool ok = false;
  std::string error;
  std::size_t errorLine = 0;

  int top = 0;
  std::string topRaw;  // the top line without CR LF
  // Every record the reader reads, in file order.
  std::vector<ScannedRecord> records;
  // True when the last record read had an index of at least `top` and so stopped
  // the reading (false when the records ran out first, or top is 0).
  bool stopped = false;
  // Lines after the stop that hold anything but blanks: never read.
  std::size_t ignoredFirstLine = 0;
  std::size_t ignoredLastLine = 0;
  std::size_t ignoredLines = 0;
};

// Reads `bytes` as the game's loader does, record by record, stopping where it
// stops, and notes what lies after the stop.
BrainScan scanBrain(std::string_view bytes);

}  // namespace tools
