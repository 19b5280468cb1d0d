// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The record-by-record scan of a brain file (the game's reading rules, with line numbers).
#include "tools/BrainScan.h"

#include "knowledge/BrainReader.h"

namespace tools {
namespace {

using knowledge::BrainReader;

// The line on which the reader's last number started, without its line end.
std::string numberLineText(const BrainReader& reader) {
  const std::string_view bytes = reader.bytes();
  const std::size_t start = reader.numberLineStart();
  std::size_t end = start;
  while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r') ++end;
  return std::string(bytes.substr(start, end - start));
}

// Counts the lines after the reader's position that hold anything but blanks
// and line ends (CR LF, LF or a lone CR, as the reader takes them). The rest of
// the current line counts with them.
void countRest(const BrainReader& reader, BrainScan& scan) {
  const std::string_view bytes = reader.bytes();
  bool lineHasContent = false;
  std::size_t line = reader.line();
  for (std::size_t i = reader.position(); i <= bytes.size(); ++i) {
    const bool loneCr = i < bytes.size() && bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n');
    const bool end = i == bytes.size() || bytes[i] == '\n' || loneCr;
    if (end) {
      if (lineHasContent) {
        if (scan.ignoredLines == 0) scan.ignoredFirstLine = line;
        scan.ignoredLastLine = line;
        ++scan.ignoredLines;
      }
      lineHasContent = false;
      ++line;
    } else if (bytes[i] != ' ' && bytes[i] != '\r') {
      lineHasContent = true;
    }
  }
}

}  // namespace

BrainScan scanBrain(std::string_view bytes) {
  BrainScan scan;
  BrainReader reader(bytes);
  int top = 0;
  BrainReader::Number result = reader.readNumber(top);
  if (result == BrainReader::Number::End) {
    scan.error = "the file is empty";
    scan.errorLine = 1;
    return scan;
  }
  scan.topRaw = numberLineText(reader);
  if (result != BrainReader::Number::Ok) {
    scan.error = BrainReader::problem(result, "top line");
    scan.errorLine = reader.numberLine();
    return scan;
  }
  scan.top = top;
  scan.ok = true;
  if (top > 0) {
    for (;;) {
      int index = 0;
      result = reader.readNumber(index);
      if (result == BrainReader::Number::End) return scan;
      if (result != BrainReader::Number::Ok) {
        scan.ok = false;
        scan.error = BrainReader::problem(result, "record index");
        scan.errorLine = reader.numberLine();
        return scan;
      }
      ScannedRecord record;
      record.line = reader.numberLine();
      record.index = index;
      record.raw = numberLineText(reader);
      record.text = reader.readText();
      scan.records.push_back(std::move(record));
      if (index >= top) {
        scan.stopped = true;
        break;
      }
    }
  }
  countRest(reader, scan);
  return scan;
}

}  // namespace tools
