// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// zarvo-brain dump: the cells of a brain as the game loads it.
#include <memory>
#include <string>

#include "knowledge/BrainTree.h"
#include "knowledge/Cp1252.h"
#include "tools/cli/Command.h"
#include "tools/cli/Common.h"

using knowledge::BrainTree;
using knowledge::showControls;

namespace tools::cli {

namespace {

int runDump(const std::string& file) {
  BrainTree tree;
  if (!loadAsGame(file, tree)) return kFailed;
  // Scripts and tests compare the exact bytes; a person at a terminal sees the
  // control characters written visibly.
  const bool terminal = stdoutIsTerminal();
  std::string out = "top " + std::to_string(tree.topIndex()) + "\n";
  for (int i = 0; i <= BrainTree::kLastIndex; ++i) {
    const std::string& text = tree.textAt(i);
    if (text.empty()) continue;
    out += std::to_string(i);
    out += '\t';
    out += terminal ? showControls(text) : text;
    out += '\n';
  }
  return writeRaw(out) ? kOk : kFailed;
}

}  // namespace

Command addDump(CLI::App& tool) {
  auto file = std::make_shared<std::string>();
  Command c;
  c.app = tool.add_subcommand("dump", "Load FILE as the game does and print every non-empty cell.");
  c.app->add_option("FILE", *file, "the brain file")->type_name("")->required();
  c.synopsis = R"(  zarvo-brain dump FILE                 load FILE as the game does; print "top N", then
                                        "INDEX<TAB>TEXT" for every non-empty cell 0..100000
                                        (exact bytes into a file or a pipe; control
                                        characters written visibly on a terminal)
)";
  c.examples = "  zarvo-brain dump data/Word.brn | head\n";
  c.run = [file] { return runDump(*file); };
  addHelpText(c);
  return c;
}

}  // namespace tools::cli
