// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The node table: node kinds, navigation and the lesson.
#include "knowledge/BrainTree.h"

#include <algorithm>
#include <utility>

namespace knowledge {

NodeKind kindOf(std::string_view text) {
  if (text == "***") return NodeKind::DeadEnd;
  if (!text.empty() && text.back() == '?') return NodeKind::Question;
  return NodeKind::Word;
}

BrainTree::BrainTree() : cells_(1), listed_(kLastIndex + 1, false) {}

void BrainTree::put(std::size_t index, std::string text) {
  // A cell is listed the first time it gets a text and stays listed if later emptied, so written_
  // may name empty cells; clearCells and textIndexes allow for that.
  if (!text.empty() && !listed_[index]) {
    listed_[index] = true;
    written_.push_back(static_cast<std::int32_t>(index));
  }
  if (index >= cells_.size()) {
    // An empty text past the end needs no write, since textAt already gives the empty text there.
    if (text.empty()) return;
    // Grows in steps of doubling, up to the whole table.
    if (index >= cells_.capacity()) {
      // From capacity 1, index 5 reserves max(6, 2) = 6 cells; a later index 7 reserves max(8, 12)
      // = 12, never more than 100001.
      cells_.reserve(std::min<std::size_t>(kLastIndex + 1, std::max(index + 1, 2 * cells_.capacity())));
    }
    cells_.resize(index + 1);
  }
  cells_[index] = std::move(text);
}

void BrainTree::setPrompt(std::string_view brainName) {
  std::string prompt = "Think of a ";
  prompt += brainName;
  prompt += " and I will try to Guess it, ready?";
  cells_[0] = std::move(prompt);
}

const std::string BrainTree::kEmptyText;

bool BrainTree::setText(std::int64_t index, std::string text) {
  // put indexes listed_ unchecked, so the range is checked here.
  if (index < 0 || index > kLastIndex) return false;
  put(static_cast<size_t>(index), std::move(text));
  return true;
}

void BrainTree::followAnswer(Answer answer) {
  if (isPastTable()) return;
  nodeIndex_ = answer == Answer::Yes ? 2 * nodeIndex_ + 1 : 2 * nodeIndex_;
}

bool BrainTree::learnWord(Answer answer, std::string newWord, std::string question) {
  const std::int64_t i = nodeIndex_;
  if (!lessonFits(i)) return false;
  const size_t node = static_cast<size_t>(i);
  if (answer == Answer::Yes) {
    put(2 * node + 1, std::move(newWord));
    // The guessed word is copied into put's by-value parameter before put can grow cells_, and
    // before the node's own cell is overwritten with the question on the line after the children.
    put(2 * node, textAt(i));
  } else {
    put(2 * node, std::move(newWord));
    put(2 * node + 1, textAt(i));
  }
  put(node, std::move(question));
  // At i = 3, topIndex becomes at least 7.
  if (topIndex_ < 2 * i + 1) topIndex_ = static_cast<int>(2 * i + 1);
  return true;
}

void BrainTree::setTopIndex(int top) { topIndex_ = top < 0 ? 0 : top > kLastIndex ? kLastIndex : top; }

void BrainTree::clearCells() {
  for (const std::int32_t i : written_) {
    // Swapping with an empty string frees the cell's memory; cell 0 keeps the prompt.
    if (i != 0) std::string().swap(cells_[static_cast<size_t>(i)]);
    listed_[static_cast<size_t>(i)] = false;
  }
  written_.clear();
}

std::vector<int> BrainTree::textIndexes(int last) const {
  last = std::min<int>(last, static_cast<int>(cells_.size()) - 1);
  std::vector<int> out;
  if (last < 1) return out;
  // Sorting the written cells costs about log2(n) a cell; looking at every
  // cell up to `last` costs one each.
  if (written_.size() * 16 < static_cast<std::size_t>(last)) {
    for (const std::int32_t i : written_) {
      if (i >= 1 && i <= last && !cells_[static_cast<std::size_t>(i)].empty()) out.push_back(i);
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  for (int i = 1; i <= last; ++i) {
    if (!cells_[static_cast<std::size_t>(i)].empty()) out.push_back(i);
  }
  return out;
}

void BrainTree::swap(BrainTree& other) noexcept {
  cells_.swap(other.cells_);
  written_.swap(other.written_);
  listed_.swap(other.listed_);
  std::swap(nodeIndex_, other.nodeIndex_);
  std::swap(topIndex_, other.topIndex_);
}

}  // namespace knowledge
