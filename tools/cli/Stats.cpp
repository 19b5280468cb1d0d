// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// zarvo-brain stats: words, questions, dead ends, depth and room left.
#include <cstdio>
#include <memory>
#include <string>

#include "knowledge/BrainTree.h"
#include "knowledge/Cp1252.h"
#include "tools/BrainCheck.h"
#include "tools/cli/Command.h"
#include "tools/cli/Common.h"

using knowledge::BrainTree;
using knowledge::showControls;

namespace tools::cli {

namespace {

// Formats with "%.2f", so 9/4 gives "2.25" and 7/3 gives "2.33".
std::string twoDecimals(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  return buffer;
}

int runStats(const std::string& file) {
  BrainTree tree;
  std::string name;
  if (!loadAsGame(file, tree, &name)) return kFailed;
  const tools::BrainStats s = tools::brainStats(tree);
  std::string out;
  // The brain's name comes from the file and may hold control characters, so it is written
  // visibly.
  out += "brain:        " + showControls(name) + "\n";
  out += "top index:    " + std::to_string(s.top) + "\n";
  out += "words:        " + std::to_string(s.words) + "\n";
  out += "questions:    " + std::to_string(s.questions) + "\n";
  out += "dead ends:    " + std::to_string(s.deadEnds) + "\n";
  // Empty leaves and unreachable cells get a line only when there is at least one.
  if (s.emptyLeaves > 0) out += "empty leaves: " + std::to_string(s.emptyLeaves) + "\n";
  if (s.unreachable > 0) out += "unreachable:  " + std::to_string(s.unreachable) + " cells with a text\n";
  // For the test brain with leaves 3, 5, 8 and 9 and depths summing to 9, this prints "deepest 3,
  // average 2.25 (... over 4 leaves)".
  out += "depth:        deepest " + std::to_string(s.deepest) + ", average " + twoDecimals(s.averageDepth) +
         " (questions before a guess, over " + std::to_string(s.leaves) + (s.leaves == 1 ? " leaf)" : " leaves)") +
         "\n";
  // With no words there is no average per word, so the line is left out.
  if (s.words > 0) {
    out += "per word:     average " + twoDecimals(s.wordDepth) + " questions, least possible " +
           twoDecimals(s.leastWordDepth) + " (a balanced tree of " + std::to_string(s.words) +
           (s.words == 1 ? " word)" : " words)") + "\n";
  }
  // Only words and empty leaves are counted as leaves that can learn, so a brain whose leaves are
  // all dead ends has no room to report.
  if (s.words + s.emptyLeaves == 0) {
    out += "room left:    no leaf can learn\n";
  } else {
    // For example, least 13 at node 8 and most 14 give "at least 13 lessons in a row at every leaf
    // (fewest at node 8), at most 14".
    out += "room left:    at least " + std::to_string(s.leastRoom) +
           " lessons in a row at every leaf (fewest at node " + std::to_string(s.leastRoomNode) + "), at most " +
           std::to_string(s.mostRoom);
    out += s.fullLeaves == 0
               ? std::string("; no leaf is full")
               : "; " + std::to_string(s.fullLeaves) + (s.fullLeaves == 1 ? " leaf is" : " leaves are") + " full";
    out += "\n";
  }
  return writeRaw(out) ? kOk : kFailed;
}

}  // namespace

Command addStats(CLI::App& tool) {
  auto file = std::make_shared<std::string>();
  Command c;
  c.app = tool.add_subcommand("stats", "Words, questions, dead ends, depth and room left of a brain.");
  c.app->add_option("FILE", *file, "the brain file")->type_name("")->required();
  c.synopsis = R"(  zarvo-brain stats FILE                words, questions, dead ends, depth, room left
)";
  c.examples = "  zarvo-brain stats data/State.brn\n";
  c.run = [file] { return runStats(*file); };
  addHelpText(c);
  return c;
}

}  // namespace tools::cli
