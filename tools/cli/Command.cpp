// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What every command of zarvo-brain shares on its command line: the tool's
// help and the checks of a FILE argument.
#include "tools/cli/Command.h"

namespace tools::cli {

namespace {

// The start of the tool's help; toolHelp follows it with each command's synopsis and then these
// help lines.
const char* const kHeader = R"(zarvo-brain: the tool for brain authors.

Usage:
)";

const char* const kHelpLines =
    R"(  zarvo-brain COMMAND --help            that command's options and its part of this text
  zarvo-brain --help                    this text
)";

// Text that holds for every command, placed once in the tool help between the synopses and the
// commands' details.
const char* const kForAll = R"(FILE is a brain file (*.brn); with a folder in front (path/to/Word.brn) the tool
works in that folder with the bare name, as the game does, so the brain's name
is Word. Texts are Windows-1252 bytes and are printed as raw bytes; --utf8 makes
show and table write, build read, and play read and write UTF-8 instead. The outline
format is described in docs/brain-outline.md.

Control characters (C0 controls, DEL, and the five bytes Windows-1252 leaves
undefined) in a text or a file name never reach the terminal raw: show, stats,
check, merge, play and every message write each as \x and two hex digits
(ESC is \x1b, a tab inside a text \x09); the tabs between the tool's own fields
stay. dump, build -o - and merge -o - write exact bytes into a file or a pipe
and write control characters visibly on a terminal. table and dot write them as
blanks. The brain file keeps every byte; the game shows and says each as a blank.
)";

const char* const kExitCodes = R"(Exit codes: 0 success, 1 failure (one line on stderr; merge: a conflict), 2 wrong
usage, 3 play input ended early.
)";

}  // namespace

// The footer is the synopsis, then a blank line and the details when there are any; the synopsis
// must not be empty, because its final line end is removed since CLI11 adds its own.
void addHelpText(Command& command) {
  // CLI11 puts a blank line before the footer and ends it with a line end.
  std::string footer = command.synopsis;
  if (!command.details.empty()) footer += "\n" + command.details;
  footer.pop_back();
  command.app->footer(footer);
}

// Builds the help in a fixed order: header, all synopses, the help lines, the shared text, each
// command's details followed by a blank line, the exit codes, then all examples, with commands in
// the order of the vector.
std::string toolHelp(const std::vector<Command>& commands) {
  std::string help = kHeader;
  for (const Command& c : commands) help += c.synopsis;
  help += kHelpLines;
  help += "\n";
  help += kForAll;
  help += "\n";
  for (const Command& c : commands) {
    if (!c.details.empty()) help += c.details + "\n";
  }
  help += kExitCodes;
  help += "\nExamples:\n";
  for (const Command& c : commands) help += c.examples;
  return help;
}

// An empty string from the check means the value is accepted; "" and "-" are refused, e.g. with
// the message a FILE, not "-". The validator is static, so one instance is shared by every option
// that uses it.
const CLI::Validator& aFile() {
  static const CLI::Validator check(
      [](const std::string& value) {
        return value.empty() || value == "-" ? std::string("a FILE, not \"") + value + "\"" : std::string();
      },
      "");
  return check;
}

// Refuses only the empty string, so "-" still passes where it stands for stdin or stdout.
const CLI::Validator& notEmpty() {
  static const CLI::Validator check(
      [](const std::string& value) { return value.empty() ? std::string("must not be empty") : std::string(); }, "");
  return check;
}

}  // namespace tools::cli
