// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Brain outlines: the readable, indented form of a brain (docs/brain-outline.md).
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "knowledge/BrainTree.h"

namespace tools {

// The outline of cells 1..100000 and the top index of `tree`. Writes every cell
// with a text, every empty cell on the way to one, and the empty sides of every
// question (as "no:" or "yes:"), Yes before No; `top N` only where the top index
// is not the highest index with a text, or where there is no node at all. Lines
// end in LF; texts are written as they are held, byte for byte.
std::string formatOutline(const knowledge::BrainTree& tree);

struct OutlineResult {
  bool ok = false;
  std::size_t errorLine = 0;  // 1-based; 0 when the error belongs to no line
  std::string error;          // one line, without the line number
  std::vector<std::string> warnings;
  // The other names of words (`aka:` lines), by the word's node; a brain file
  // does not keep them.
  std::map<int, std::vector<std::string>> otherNames;
};

// Reads an outline into `into`, which the caller gives fresh (every cell empty):
// sets the cells the outline names and the top index. Stops at the first error.
OutlineResult parseOutline(std::string_view bytes, knowledge::BrainTree& into);

// True when `bytes` hold characters beyond ASCII and read as valid UTF-8 (an
// outline saved by an editor in UTF-8 rather than Windows-1252).
bool looksLikeUtf8(std::string_view bytes);

// UTF-8 to Windows-1252; false with the 1-based line of the first character the
// code page lacks (or of the first invalid sequence) in *badLine.
bool utf8OutlineToCp1252(std::string_view utf8, std::string& out, std::size_t* badLine);

}  // namespace tools
