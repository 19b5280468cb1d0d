// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// zarvo-brain's commands: each adds its subcommand to the tool's command line
// (CLI11) and says how it runs once its arguments have been read.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <string>
#include <vector>

namespace tools::cli {

struct Command {
  CLI::App* app = nullptr;
  std::string synopsis;  // its lines in the usage table of zarvo-brain --help
  std::string details;   // its paragraph of zarvo-brain --help, or empty
  std::string examples;  // its lines among the examples
  std::function<int()> run;
};

// In the order zarvo-brain --help lists them.
Command addDump(CLI::App& tool);
Command addPlay(CLI::App& tool);
Command addCheck(CLI::App& tool);
Command addStats(CLI::App& tool);
Command addShow(CLI::App& tool);
Command addBuild(CLI::App& tool);
Command addDot(CLI::App& tool);
Command addTable(CLI::App& tool);
Command addMerge(CLI::App& tool);

// The command's --help ends with its lines and paragraph of the tool's help.
void addHelpText(Command& command);

// The tool's own --help: every command's synopsis, the paragraphs that hold
// for all, each command's paragraph, the exit codes and the examples.
std::string toolHelp(const std::vector<Command>& commands);

// Arguments that name a file, as the commands have always taken them: not
// empty, and not a lone "-".
const CLI::Validator& aFile();
// A value that must not be empty (a FILE after -o, a BASE).
const CLI::Validator& notEmpty();

}  // namespace tools::cli
