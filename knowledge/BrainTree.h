// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The node table of the loaded brain: a binary tree of questions in heap order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace knowledge {

enum class NodeKind { DeadEnd, Question, Word };

// A player's answer to a question. At node n, Yes leads to node 2n+1 and No to
// node 2n; in a lesson it is the question's answer for the new word.
enum class Answer { Yes, No };

// The answer as tables and tests write it: 'Y' or 'N'.
constexpr char letterOf(Answer a) { return a == Answer::Yes ? 'Y' : 'N'; }

// The answer that leads from a node to `child`: Yes to an odd child, No to an even one.
constexpr Answer answerTo(std::int64_t child) { return child % 2 == 1 ? Answer::Yes : Answer::No; }

// Kind of a node from its text: exactly "***" is a dead end, a text whose last
// character is '?' a question, anything else (the empty text too) a word.
NodeKind kindOf(std::string_view text);

class BrainTree {
 public:
  static constexpr int kLastIndex = 100000;      // cells 0..100000
  static constexpr int kLastLessonNode = 49999;  // 2 * 49999 + 1 = 99999

  // Every cell empty, topIndex 0, nodeIndex 0. The table grows with the
  // highest cell written, so an unused tree costs next to nothing.
  BrainTree();

  // Cell 0 = "Think of a " + brainName + " and I will try to Guess it, ready?".
  void setPrompt(std::string_view brainName);

  // Outside 0..kLastIndex: textAt gives the empty text, setText writes nothing
  // and returns false.
  const std::string& textAt(std::int64_t index) const {
    return index >= 0 && index < static_cast<std::int64_t>(cells_.size()) ? cells_[static_cast<size_t>(index)]
                                                                          : kEmptyText;
  }
  bool setText(std::int64_t index, std::string text);
  NodeKind kindAt(std::int64_t index) const { return kindOf(textAt(index)); }

  // Yes moves nodeIndex to 2n+1, No to 2n. Once nodeIndex is past the table
  // (see isPastTable) it stays where it is.
  void followAnswer(Answer answer);

  // The lesson at nodeIndex, the word node whose guess was wrong: the new word
  // goes to the Yes child for Yes (the No child for No), the guessed word to the
  // other child, the question to the node itself, and topIndex rises to 2i+1.
  // Refused (returns false, nothing written) where the children would lie
  // outside the table, i.e. at nodes 0 and above kLastLessonNode.
  bool learnWord(Answer answer, std::string newWord, std::string question);
  static bool lessonFits(std::int64_t index) { return index >= 1 && index <= kLastLessonNode; }

  void resetToPrompt() { nodeIndex_ = 0; }

  std::int64_t nodeIndex() const { return nodeIndex_; }
  // True once answers have led below a node whose children lie outside the table.
  bool isPastTable() const { return nodeIndex_ > kLastIndex; }

  int topIndex() const { return topIndex_; }
  // Clamped to 0..kLastIndex. Only the brain file's load sets it directly.
  void setTopIndex(int top);

  // Empties cells 1..kLastIndex (cell 0, the prompt, is kept). Costs the
  // number of cells that got a text since the table was made or last cleared,
  // not the size of the table.
  void clearCells();

  // The cells 1..last that hold a text, in rising order. Costs the number of
  // cells written, not `last`, when few are (a deep brain holds few of the
  // cells below its top index).
  std::vector<int> textIndexes(int last) const;

  void swap(BrainTree& other) noexcept;

 private:
  // Writes a cell and keeps the list of cells that may hold a text.
  void put(std::size_t index, std::string text);

  std::vector<std::string> cells_;
  static const std::string kEmptyText;
  // Every cell 1..kLastIndex that holds a text is listed in written_, once.
  std::vector<std::int32_t> written_;
  std::vector<bool> listed_;
  std::int64_t nodeIndex_ = 0;
  int topIndex_ = 0;
};

}  // namespace knowledge
