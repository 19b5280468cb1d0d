// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// zarvo-brain: the command-line tool for brain authors (dump, play, check, stats, show, build, dot, table,
// merge). Each command lives in tools/cli/ with its options and help; this file reads the command line and
// runs the command it names.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <csignal>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "tools/cli/Command.h"
#include "tools/cli/Common.h"

using namespace tools::cli;

int main(int argc, char** argv) {
  // Under a file-size limit a write fails with an error line, as in the game,
  // instead of the signal ending the tool half-way.
#ifdef SIGXFSZ
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  try {
    CLI::App tool("zarvo-brain: the tool for brain authors.", "zarvo-brain");
    // One command, and so a command's FILE may be named like another command.
    tool.require_subcommand(1);
    const std::vector<Command> commands = {addDump(tool),  addPlay(tool), addCheck(tool), addStats(tool), addShow(tool),
                                           addBuild(tool), addDot(tool),  addTable(tool), addMerge(tool)};

    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return usage("no command given");
    const Command* command = nullptr;
    for (const Command& c : commands) {
      if (c.app->get_name() == args.front()) command = &c;
    }
    if (args.front() == "--help" || args.front() == "-h" || args.front() == "help") {
      std::cout << toolHelp(commands);
      return kOk;
    }
    if (!command) return usage("unknown command " + args.front());

    std::reverse(args.begin(), args.end());  // CLI11 takes the arguments last first
    try {
      tool.parse(args);
    } catch (const CLI::CallForHelp&) {
      std::cout << tool.help();  // the command's
      return kOk;
    } catch (const CLI::ParseError& e) {
      std::string message = e.what();
      std::replace(message.begin(), message.end(), '\n', ' ');
      errorLine(command->app->get_name() + ": " + message + " (see zarvo-brain " + command->app->get_name() +
                " --help)");
      return kUsage;
    }
    return command->run();
  } catch (const std::exception& e) {
    errorLine(e.what());
    return kFailed;
  }
}
