// The node table: node kinds, navigation and the lesson.
#include "BrainTree.h"

#include <utility>

namespace knowledge {

NodeKind kindOf(std::string_view text) {
  if (text == "***") return NodeKind::DeadEnd;
  if (!text.empty() && text.back() == '?') return NodeKind::Question;
  return NodeKind::Word;
}

BrainTree::BrainTree() : cells_(kLastIndex + 1) {}

void BrainTree::setPrompt(std::string_view brainName) {
  std::string prompt = "Think of a ";
  prompt += brainName;
  prompt += " and I will try to Guess it, ready?";
  cells_[0] = std::move(prompt);
}

const std::string& BrainTree::textAt(std::int64_t index) const {
  static const std::string kEmpty;
  if (index < 0 || index > kLastIndex) return kEmpty;
  return cells_[static_cast<size_t>(index)];
}

bool BrainTree::setText(std::int64_t index, std::string text) {
  if (index < 0 || index > kLastIndex) return false;
  cells_[static_cast<size_t>(index)] = std::move(text);
  return true;
}

void BrainTree::followAnswer(std::string_view answer) {
  if (isPastTable()) return;
  nodeIndex_ = answer == "Y" ? 2 * nodeIndex_ + 1 : 2 * nodeIndex_;
}

bool BrainTree::learnWord(std::string_view answer, std::string newWord, std::string question) {
  const std::int64_t i = nodeIndex_;
  if (!lessonFits(i)) return false;
  const size_t node = static_cast<size_t>(i);
  if (answer == "Y") {
    cells_[2 * node + 1] = std::move(newWord);
    cells_[2 * node] = cells_[node];
  } else {
    cells_[2 * node] = std::move(newWord);
    cells_[2 * node + 1] = cells_[node];
  }
  cells_[node] = std::move(question);
  if (topIndex_ < 2 * i + 1) topIndex_ = static_cast<int>(2 * i + 1);
  return true;
}

void BrainTree::setTopIndex(int top) {
  topIndex_ = top < 0 ? 0 : top > kLastIndex ? kLastIndex : top;
}

void BrainTree::clearCells() {
  for (size_t i = 1; i < cells_.size(); ++i) std::string().swap(cells_[i]);
}

void BrainTree::swap(BrainTree& other) noexcept {
  cells_.swap(other.cells_);
  std::swap(nodeIndex_, other.nodeIndex_);
  std::swap(topIndex_, other.topIndex_);
}

}  // namespace knowledge
