// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Joining two brains that grew from one ancestor: what each player taught, in one tree.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "knowledge/BrainTree.h"

namespace tools {

enum class Side { Mine, Theirs };

struct MergeOptions {
  // The common ancestor, when known: it names the word at which both sides
  // taught different questions.
  const knowledge::BrainTree* base = nullptr;
  // Without it every conflict is left open and nothing is merged; with it that
  // side's subtree is taken at each conflict.
  std::optional<Side> prefer;
};

enum class MergeEventKind {
  FromMine,    // mine taught below a word that theirs still holds: mine's subtree is taken
  FromTheirs,  // theirs taught below a word that mine still holds: theirs' subtree is taken
  Graft,       // both taught at one word: theirs' subtree goes in at that word inside mine's
  Duplicate,   // a word of theirs that mine holds elsewhere: left out, with the question above it
  Conflict,    // the two sides disagree otherwise, or a graft would not fit in the table
};

struct MergeEvent {
  MergeEventKind kind;
  // The node where the two brains part; for Duplicate, theirs' node of the word left out.
  std::int64_t node = 0;
  std::string message;  // one line, as the tool prints it
  // Graft: the node of the output where theirs' question went.
  std::int64_t graftedAt = 0;
  // Duplicate: theirs' words and questions left out. Conflict: the words of the
  // side not taken that the output lost.
  std::vector<std::string> wordsLeftOut;
  std::vector<std::string> questionsLeftOut;
  // Conflict: the side whose subtree was taken; none when the conflict stays open.
  std::optional<Side> taken;
};

struct MergeResult {
  // False when a conflict stays open: `out` is then left as it was given.
  bool ok = false;
  int conflicts = 0;  // every conflict, the resolved ones too
  // In order of the node where the brains part; the words of theirs left out
  // there follow the event of that node.
  std::vector<MergeEvent> events;
};

// Merges `mine` and `theirs` (their cells reachable from the root; unreachable
// cells are ignored) into `out`, which the caller gives fresh (every cell
// empty). Walking both from the root:
// - identical cells are kept, and below one question on both sides the
//   children are merged node by node;
// - a word on one side and a question on the other whose subtree holds that
//   word: the subtree is taken;
// - different questions on both sides at a node where both taught at one word
//   (the base's word there, or, without a base or below one of its words,
//   the only leaf text the two subtrees share): mine's subtree is kept, and
//   theirs' subtree replaces that word's leaf inside it;
// - anything else is a conflict, and so is a graft that would put any cell of
//   theirs past node 49999 (a question there would outrun the table, a word
//   would have no room for a lesson).
// A word that theirs brings and mine holds at a leaf of the output already
// (compared as check compares words) is left out, and so is the question that
// told it apart, its sibling taking its place. `out` receives only reachable
// cells; its top index is the highest one written.
MergeResult mergeBrains(const knowledge::BrainTree& mine, const knowledge::BrainTree& theirs,
                        const MergeOptions& options, knowledge::BrainTree& out);

}  // namespace tools
