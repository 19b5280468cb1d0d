// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// zarvo-brain table: every word below every question, for a reviewer.
#include <memory>
#include <string>

#include "tools/BrainTable.h"
#include "tools/cli/Command.h"
#include "tools/cli/Common.h"

namespace tools::cli {

namespace {

struct TableArgs {
  std::string file;
  bool utf8 = false;
};

}  // namespace

Command addTable(CLI::App& tool) {
  // Shared with the run lambda, which reads FILE and --utf8 after CLI11 has parsed them.
  auto args = std::make_shared<TableArgs>();
  Command c;
  c.app = tool.add_subcommand("table", "Every word below every question, by side, as tab-separated rows.");
  c.app->add_option("FILE", args->file, "the brain file")->type_name("")->required()->check(aFile());
  c.app->add_flag("--utf8", args->utf8, "write UTF-8 instead of Windows-1252");
  c.synopsis = R"(  zarvo-brain table FILE [--utf8]       every word below every question, by side, as
                                        tab-separated rows for a reviewer
)";
  c.details = R"(table: a header line "node<TAB>question<TAB>answer<TAB>word", then one row
NODE<TAB>QUESTION<TAB>Y|N<TAB>WORD for each question the game can reach and each
word below it on that side (dead ends and empty leaves are no words), ordered
by the question's node, Yes before No, and on each side in outline order. A tab
or control byte in a text is written as a blank.
)";
  c.examples = "  zarvo-brain table data/Word.brn | grep -F 'IS IT A DRINK?'\n";
  // shown is false because formatTable already writes tabs and control bytes as blanks, so the
  // rows go out exactly as made, even to a terminal.
  c.run = [args] { return printBrain(args->file, args->utf8, tools::formatTable, false); };
  addHelpText(c);
  return c;
}

}  // namespace tools::cli
