// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// zarvo-brain play: one game in the terminal, through the game's own
// conversation.
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "tools/TerminalPlay.h"
#include "tools/cli/Command.h"
#include "tools/cli/Common.h"

namespace fs = std::filesystem;

namespace tools::cli {

namespace {

struct PlayArgs {
  std::string file;
  std::string name;
  bool utf8 = false;
};

// The folder check is done here instead of through loadAsGame, because playInTerminal opens the
// brain itself from the folder and bare name.
int runPlay(const PlayArgs& args) {
  const std::string& file = args.file;
  const BrainPath bp = splitBrainPath(file);
  std::error_code ec;
  // A path such as "data/" has an empty name and is reported as a folder, in the same way as a
  // real directory.
  if (bp.name.empty() || fs::is_directory(fs::path(file), ec)) {
    errorLine(file + " is a folder, not a brain file");
    return kFailed;
  }
  // The name is passed as given and is empty when --name is absent. Stdin, stdout and stderr are
  // passed so the game reads answers and writes lines and prompts through them.
  const int code = tools::playInTerminal(bp.folder, bp.name, args.name, std::cin, std::cout, std::cerr, args.utf8);
  // A write error on stdout turns any other result into a failure with its own line; when the game
  // already returned kPlayFailed, that code is kept and no second line is added.
  if (!std::cout && code != tools::kPlayFailed) {
    errorLine("cannot write the spoken lines");
    return kFailed;
  }
  return code;
}

}  // namespace

Command addPlay(CLI::App& tool) {
  // Shared with the run lambda, which reads the values CLI11 stored here during parsing, after
  // addPlay has returned.
  auto args = std::make_shared<PlayArgs>();
  Command c;
  c.app = tool.add_subcommand("play", "Play one game in the terminal.");
  c.app->add_option("FILE", args->file, "the brain file")->type_name("")->required()->check(aFile());
  // Given twice, the last one counts.
  c.app->add_option("--name", args->name, "the player's name (default Dedozi)")
      ->type_name("NAME")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  c.app->add_flag("--utf8", args->utf8, "read and write UTF-8 instead of Windows-1252");
  c.synopsis = R"(  zarvo-brain play FILE [--name NAME] [--utf8]
                                        play one game in the terminal: spoken lines on
                                        stdout, one each; answer y/yes/n/no, type words and
                                        questions as lines; prompts on stderr
)";
  c.details = R"(play: the name is typed into the name box, so its letters become capitals; it
defaults to Dedozi. Where the game waits for Yes or No any other line is ignored
with a message. A word or question line goes into the word box as pasted text
(capitals; a CR inside it is a blank), then Enter. With --utf8 the lines and the
name are read as UTF-8 (a character Windows-1252 lacks becomes "?") and the
spoken lines are written as UTF-8. A lesson saves the brain as the game does. Exit 0 when the game
ends, 1 when the brain cannot be loaded or a lesson cannot be saved, 3 when the
input ends first (the brain is then untouched unless a lesson was saved).
)";
  // The piped lines "y", "y" and "n" answer the game's questions in turn; the name is typed in
  // capitals, as the details say.
  c.examples = "  printf 'y\\ny\\nn\\n' | zarvo-brain play data/Word.brn --name ann\n";
  c.run = [args] { return runPlay(*args); };
  addHelpText(c);
  return c;
}

}  // namespace tools::cli
