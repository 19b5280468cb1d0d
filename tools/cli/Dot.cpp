// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// zarvo-brain dot: the tree as a Graphviz picture.
#include <memory>
#include <string>

#include "knowledge/BrainTree.h"
#include "tools/BrainDot.h"
#include "tools/cli/Command.h"
#include "tools/cli/Common.h"

namespace tools::cli {

namespace {

// The brain's name from loading goes into formatDot together with the tree; the picture is written
// as raw bytes, whether or not stdout is a terminal.
int runDot(const std::string& file) {
  knowledge::BrainTree tree;
  std::string name;
  if (!loadAsGame(file, tree, &name)) return kFailed;
  return writeRaw(tools::formatDot(tree, name)) ? kOk : kFailed;
}

}  // namespace

Command addDot(CLI::App& tool) {
  // Held by shared_ptr because CLI11 writes the FILE argument into this string during parsing, and
  // the run lambda reads the same string later, after addDot has returned.
  auto file = std::make_shared<std::string>();
  Command c;
  c.app = tool.add_subcommand("dot", "The tree of a brain as a Graphviz picture (dot language).");
  c.app->add_option("FILE", *file, "the brain file")->type_name("")->required();
  c.synopsis = R"(  zarvo-brain dot FILE                  the tree as a Graphviz picture (dot language)
)";
  c.examples = "  zarvo-brain dot data/President.brn | dot -Tsvg -o President.svg\n";
  c.run = [file] { return runDot(*file); };
  addHelpText(c);
  return c;
}

}  // namespace tools::cli
