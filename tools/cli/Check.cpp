// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// zarvo-brain check: what a load ignores or loses and what goes wrong in play,
// in brain files and outlines.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "knowledge/BrainFile.h"
#include "knowledge/BrainTree.h"
#include "knowledge/Cp1252.h"
#include "tools/BrainCheck.h"
#include "tools/BrainOutline.h"
#include "tools/cli/Command.h"
#include "tools/cli/Common.h"

namespace fs = std::filesystem;
using knowledge::BrainFile;
using knowledge::BrainTree;
using knowledge::showControls;

namespace tools::cli {

namespace {

// Checks each argument on its own, printing its findings and then a summary line, and adds up
// errors over all files; warnings and notes never change the result, only an error or a failed
// write gives kFailed.
int runCheck(const std::vector<std::string>& args) {
  int errors = 0;
  int failedFiles = 0;
  for (const std::string& arg : args) {
    std::vector<tools::Finding> findings;
    BrainTree tree;
    // The path is split into folder and bare name, so BrainFile works in that folder with the bare
    // name as the game does.
    const BrainPath bp = splitBrainPath(arg);
    BrainFile file(tree, bp.folder);
    std::string loadError;
    std::error_code ec;
    std::string bytes;
    // The kind of file is decided by the ".outline" ending alone; a folder named so falls to the
    // folder branch below, and the error_code form keeps a missing path from throwing.
    if (arg.ends_with(".outline") && !fs::is_directory(fs::path(arg), ec)) {
      // An outline: the tree it builds, with the other names of its words.
      std::string readError;
      // A separate, fresh tree, since parseOutline needs every cell empty.
      BrainTree built;
      if (!readFile(fs::path(arg), bytes, readError)) {
        findings.push_back({tools::Severity::Error, tools::Issue::Unloadable, 0, readError});
      } else if (const tools::OutlineResult r = tools::parseOutline(bytes, built); !r.ok) {
        findings.push_back({tools::Severity::Error, tools::Issue::Unloadable, r.errorLine, r.error});
      } else {
        // The other names from aka: lines go along so that checkTree can also match them in the
        // wording of questions.
        findings = tools::checkTree(built, r.otherNames);
      }
    } else if (bp.name.empty() || fs::is_directory(fs::path(arg), ec)) {
      findings.push_back({tools::Severity::Error, tools::Issue::Unloadable, 0, "a folder, not a brain file"});
    } else if (!file.loadBrain(bp.name, &loadError)) {
      // The game's own reason; the scan below adds the line where it can.
      std::string readError;
      // If even the bytes cannot be read, findings stay empty and only the game's reason is
      // reported below.
      if (knowledge::readBrainBytes(fs::path(arg), arg, bytes, &readError)) {
        findings = tools::checkBrain(bytes);
      }
      // When the scan's first finding is already Unloadable it carries a line number, so the
      // game's reason is added only when the scan found no such error; e.g. a top line that is not
      // a number is reported once, with its line.
      if (findings.empty() || findings.front().issue != tools::Issue::Unloadable) {
        findings.insert(findings.begin(), {tools::Severity::Error, tools::Issue::Unloadable, 0,
                                           loadError + ": the game cannot load this brain"});
      }
    } else {
      // The brain loads; its bytes are read again for the record-by-record check.
      std::string readError;
      if (!knowledge::readBrainBytes(fs::path(arg), arg, bytes, &readError)) {
        findings.push_back({tools::Severity::Error, tools::Issue::Unloadable, 0, readError});
      } else {
        findings = tools::checkBrain(bytes);
      }
    }
    int fileErrors = 0;
    int fileWarnings = 0;
    int fileNotes = 0;
    std::string out;
    for (const tools::Finding& f : findings) {
      out += showControls(arg);
      if (f.line > 0) out += ":" + std::to_string(f.line);
      switch (f.severity) {
        case tools::Severity::Error:
          ++fileErrors;
          out += ": error: ";
          break;
        case tools::Severity::Warning:
          ++fileWarnings;
          out += ": warning: ";
          break;
        case tools::Severity::Note:
          ++fileNotes;
          out += ": note: ";
          break;
      }
      out += showControls(f.message);
      out += '\n';
    }
    // The summary says "ok" whenever there is no error, even with warnings; e.g. 2 errors and 1
    // warning give "FILE: 2 errors, 1 warning".
    out +=
        showControls(arg) + ": " +
        (fileErrors == 0 ? std::string("ok") : std::to_string(fileErrors) + (fileErrors == 1 ? " error" : " errors"));
    if (fileWarnings > 0) out += ", " + std::to_string(fileWarnings) + (fileWarnings == 1 ? " warning" : " warnings");
    if (fileNotes > 0) out += ", " + std::to_string(fileNotes) + (fileNotes == 1 ? " note" : " notes");
    out += '\n';
    // A failed write stops at once, without checking the remaining files or printing the total.
    if (!writeRaw(out)) return kFailed;
    errors += fileErrors;
    // The bool adds 1 for each file with at least one error.
    failedFiles += fileErrors > 0;
  }
  if (errors > 0) {
    // For example, 3 errors spread over 2 of 5 files give "check: 3 errors in 2 of 5 files".
    errorLine("check: " + std::to_string(errors) + (errors == 1 ? " error" : " errors") + " in " +
              std::to_string(failedFiles) + " of " + std::to_string(args.size()) +
              (args.size() == 1 ? " file" : " files"));
    return kFailed;
  }
  return kOk;
}

}  // namespace

// The file list lives in a shared_ptr for the same reason as build's arguments; FILE takes one or
// more values and at least one is required.
Command addCheck(CLI::App& tool) {
  auto files = std::make_shared<std::vector<std::string>>();
  Command c;
  c.app = tool.add_subcommand("check", "Look for what a load ignores or loses and what goes wrong in play.");
  c.app->add_option("FILE", *files, "brain files (*.brn) or outlines (*.outline)")->type_name("")->required();
  c.synopsis = R"(  zarvo-brain check FILE...             look for what a load ignores or loses and what goes
                                        wrong in play; exit 1 when an error is found
)";
  // These details appear both in check --help and in the tool's help, where toolHelp adds each
  // command's details in turn.
  c.details = R"(check: errors (exit 1): the file cannot be loaded (missing, empty, a top line or
index that is not a number, an index outside 0..100000); lines after the record
that stops the reading; a record above the top index (read, then dropped by the
next save); a record for cell 0 (replaces the prompt); two records for one cell;
a text that does not read back the same after a save; cells that can never be
reached (below an empty cell, a dead end or a word that has children: a text
without "?" at its end); a question whose both sides are empty (a leaf ending in
"?"); a question with one empty side; a question whose side lies past the end of
the table; a word at two leaves (compared in capitals, trailing blanks ignored);
a word too deep to learn a lesson (node above 49999).
Warnings (exit 0), about the wording of questions: a question over 60
characters; a question that names a word which answers No to it (or one of the
word's other names, given by an outline's aka: lines); a question about
bordering or lying near something that names a word below it. FILE may be an
outline (*.outline): check then looks at the tree it builds.
Notes (exit 0): a dead end "***" the game reaches (intended: the animal,
vegetable or mineral end); a blank brain; a record without text; a text ending
in a blank; a text that holds a control character (any cell, by its index); a
file laid out otherwise than the game writes it.
)";
  c.examples = "  zarvo-brain check data/*.brn\n";
  c.run = [files] { return runCheck(*files); };
  addHelpText(c);
  return c;
}

}  // namespace tools::cli
