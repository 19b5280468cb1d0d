// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The reviewer's table of a brain.
#include "tools/BrainTable.h"

#include <algorithm>

#include "knowledge/Cp1252.h"

namespace tools {

using knowledge::BrainTree;
using knowledge::NodeKind;

namespace {

constexpr int kLast = BrainTree::kLastIndex;

// Appends the words below `node` in outline order: a word itself, or the words
// of a question's Yes side and then of its No side.
void collectWords(const BrainTree& tree, int node, std::vector<int>& words) {
  if (node > kLast) return;
  switch (tree.kindAt(node)) {
    case NodeKind::Question:
      collectWords(tree, 2 * node + 1, words);
      collectWords(tree, 2 * node, words);
      return;
    case NodeKind::Word:
      if (!tree.textAt(node).empty()) words.push_back(node);
      return;
    case NodeKind::DeadEnd: return;
  }
}

void appendField(std::string& out, const std::string& text) { out += knowledge::blankControls(text); }

}  // namespace

std::vector<TableRow> brainTable(const BrainTree& tree) {
  std::vector<int> words;
  collectWords(tree, 1, words);
  std::vector<TableRow> rows;
  for (int word : words) {
    for (int child = word; child > 1; child /= 2) rows.push_back({child / 2, knowledge::answerTo(child), word});
  }
  // Words come in outline order; a stable sort keeps that order on each side.
  std::stable_sort(rows.begin(), rows.end(), [](const TableRow& a, const TableRow& b) {
    if (a.node != b.node) return a.node < b.node;
    return a.answer == knowledge::Answer::Yes && b.answer == knowledge::Answer::No;
  });
  return rows;
}

std::string formatTable(const BrainTree& tree) {
  std::string out = "node\tquestion\tanswer\tword\n";
  for (const TableRow& row : brainTable(tree)) {
    out += std::to_string(row.node);
    out += '\t';
    appendField(out, tree.textAt(row.node));
    out += '\t';
    out += knowledge::letterOf(row.answer);
    out += '\t';
    appendField(out, tree.textAt(row.wordNode));
    out += '\n';
  }
  return out;
}

}  // namespace tools
