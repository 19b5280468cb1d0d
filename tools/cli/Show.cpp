// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// zarvo-brain show: the tree as an outline.
#include <memory>
#include <string>

#include "tools/BrainOutline.h"
#include "tools/cli/Command.h"
#include "tools/cli/Common.h"

namespace tools::cli {

namespace {

struct ShowArgs {
  std::string file;
  bool utf8 = false;
};

}  // namespace

Command addShow(CLI::App& tool) {
  // Shared with the run lambda, which reads the FILE and flag values after CLI11 has parsed them.
  auto args = std::make_shared<ShowArgs>();
  Command c;
  c.app = tool.add_subcommand("show", "Print the tree of a brain as an outline.");
  c.app->add_option("FILE", args->file, "the brain file")->type_name("")->required()->check(aFile());
  c.app->add_flag("--utf8", args->utf8, "write UTF-8 instead of Windows-1252");
  c.synopsis = R"(  zarvo-brain show FILE [--utf8]        print the tree as an outline
)";
  c.examples = "  zarvo-brain show data/Word.brn > Word.outline\n";
  // shown is true, so the outline's control characters are made visible and its lines end in LF
  // before the optional UTF-8 conversion.
  c.run = [args] { return printBrain(args->file, args->utf8, tools::formatOutline, true); };
  addHelpText(c);
  return c;
}

}  // namespace tools::cli
