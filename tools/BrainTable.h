// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The table of a brain for reviewers: every word below every question, by side.
#pragma once

#include <string>
#include <vector>

#include "knowledge/BrainTree.h"

namespace tools {

// One word below one side of one question.
struct TableRow {
  int node = 0;                                      // the question's node
  knowledge::Answer answer = knowledge::Answer::No;  // the side of the question the word lies on
  int wordNode = 0;                                  // the word's node
};

// A row for every question the game can reach from the root and every word
// (a leaf with a text that is not a dead end) below it, on the side it lies:
// ordered by the question's node, its Yes side before its No side, and on each
// side the words in the order of the outline (depth first, Yes before No).
// A word at depth d has d rows, one for each question on its path.
std::vector<TableRow> brainTable(const knowledge::BrainTree& tree);

// The rows as tab-separated text: the header "node<TAB>question<TAB>answer<TAB>word",
// then NODE<TAB>QUESTION<TAB>Y or N<TAB>WORD per row, each line ended by LF. Texts
// are the cells' bytes, except that a tab or other control byte in a text is
// written as a blank so that every row keeps its four fields.
std::string formatTable(const knowledge::BrainTree& tree);

}  // namespace tools
