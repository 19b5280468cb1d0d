// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// zarvo-brain build: a brain file from an outline.
#include <filesystem>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>

#include "knowledge/BrainFile.h"
#include "knowledge/BrainTree.h"
#include "tools/BrainOutline.h"
#include "tools/cli/Command.h"
#include "tools/cli/Common.h"

namespace fs = std::filesystem;
using knowledge::BrainTree;

namespace tools::cli {

namespace {

// The options of build as CLI11 fills them while parsing; addBuild shares one instance between the
// parser and the run lambda, so runBuild sees the parsed values.
struct BuildArgs {
  std::string input;
  std::string output;
  bool utf8 = false;
};

// Reads the outline from a file or stdin, turns UTF-8 into Windows-1252 when asked, parses it into
// an empty tree and writes that tree as a brain file or to stdout; every failure prints one line
// and returns kFailed.
int runBuild(const BuildArgs& args) {
  const std::string& input = args.input;
  const std::string& output = args.output;
  const bool utf8 = args.utf8;
  std::string bytes;
  std::string error;
  if (input == "-") {
    // With "-" the whole of standard input up to its end is the outline, taken byte for byte.
    bytes.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  } else if (!readFile(fs::path(input), bytes, error)) {
    errorLine(error);
    return kFailed;
  }
  if (utf8) {
    std::string converted;
    std::size_t badLine = 0;
    // Converted before parsing, so the parser only ever sees Windows-1252 bytes; badLine is
    // 1-based, giving messages such as "Word.outline:12: a character that ...".
    if (!tools::utf8OutlineToCp1252(bytes, converted, &badLine)) {
      errorLine(input + ":" + std::to_string(badLine) +
                ": a character that Windows-1252 does not have, or bytes that are not UTF-8");
      return kFailed;
    }
    bytes = std::move(converted);
  }
  BrainTree tree;
  // The tree was just declared, so it is as empty as parseOutline requires.
  const tools::OutlineResult result = tools::parseOutline(bytes, tree);
  if (!result.ok) {
    // An errorLine of 0 means the error belongs to no line, so the ":0" part is left out.
    errorLine(input + (result.errorLine > 0 ? ":" + std::to_string(result.errorLine) : std::string()) + ": " +
              result.error);
    return kFailed;
  }
  // Parse warnings are printed only when the outline was read as Windows-1252; with --utf8 they
  // are not shown.
  if (!utf8) {
    for (const std::string& w : result.warnings) errorLine("warning: " + input + ": " + w);
  }
  const std::string brain = knowledge::formatBrain(tree);
  if (output == "-") return writeBrain(brain) ? kOk : kFailed;
  std::error_code ec;
  // The error_code form does not throw; a path that does not exist yet gives false, so a new brain
  // file can be written.
  if (fs::is_directory(fs::path(output), ec)) {
    errorLine(output + " is a folder, not a brain file");
    return kFailed;
  }
  if (!knowledge::replaceFile(fs::path(output), brain, &error)) {
    errorLine(error);
    return kFailed;
  }
  return kOk;
}

}  // namespace

// The arguments live in a shared_ptr so that the run lambda, copied out with the Command, keeps
// them alive after addBuild returns.
Command addBuild(CLI::App& tool) {
  auto args = std::make_shared<BuildArgs>();
  Command c;
  c.app = tool.add_subcommand("build", "Make a brain file from an outline.");
  // notEmpty rejects an empty path but lets "-" through, which means stdin here and stdout for -o.
  c.app->add_option("OUTLINE", args->input, "the outline (- : stdin)")->type_name("")->required()->check(notEmpty());
  c.app->add_option("-o", args->output, "the brain file to write (- : stdout)")
      ->type_name("FILE")
      ->required()
      ->check(notEmpty());
  c.app->add_flag("--utf8", args->utf8, "read the outline as UTF-8 instead of Windows-1252");
  c.synopsis = R"(  zarvo-brain build OUTLINE -o FILE [--utf8]
                                        make a brain file from an outline (-o - : stdout)
)";
  c.examples = "  zarvo-brain build Word.outline -o data/Word.brn\n";
  c.run = [args] { return runBuild(*args); };
  addHelpText(c);
  return c;
}

}  // namespace tools::cli
