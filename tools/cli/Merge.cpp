// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// zarvo-brain merge: two brains grown from one ancestor joined into one.
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "knowledge/BrainDisk.h"
#include "knowledge/BrainFile.h"
#include "knowledge/BrainTree.h"
#include "knowledge/Cp1252.h"
#include "tools/BrainMerge.h"
#include "tools/cli/Command.h"
#include "tools/cli/Common.h"

namespace fs = std::filesystem;
using knowledge::BrainTree;
using knowledge::showControls;

namespace tools::cli {

namespace {

// Filled by CLI11 while the command line is parsed; runMerge reads it only afterwards, through the
// run lambda.
struct MergeArgs {
  std::string mine;
  std::string theirs;
  std::string base;
  std::string output;
  std::string prefer;  // "", "mine" or "theirs"
  bool dryRun = false;
};

// The game's save lock on OUT's folder (for a link, its target's folder),
// held from before the merge reads its inputs until OUT has been replaced, so
// that a lesson a game saves meanwhile is neither lost nor written over.
struct SaveLock {
  fs::path target;  // the file OUT names, links followed
  std::string name;
  knowledge::disk::FolderLock lock;
};
// resolveLinks fills held.target and may change held.name, so for a link OUT the lock is taken on
// the folder that holds the file that will actually be replaced.
bool takeSaveLock(const fs::path& brain, SaveLock& held, std::string& error) {
  held.name = brain.filename().string();
  if (!knowledge::disk::resolveLinks(brain, held.name, held.target, &error)) return false;
  return held.lock.acquire(knowledge::disk::folderOf(held.target), held.name, &error);
}

int runMerge(const MergeArgs& args) {
  const std::string& base = args.base;
  const std::string& output = args.output;
  const bool dryRun = args.dryRun;
  const bool haveOutput = !output.empty();
  std::optional<tools::Side> prefer;
  // The IsMember check allows only "mine" or "theirs", so any non-empty value other than "mine"
  // means Theirs.
  if (!args.prefer.empty()) prefer = args.prefer == "mine" ? tools::Side::Mine : tools::Side::Theirs;
  // Without -o and without --dry-run this is a usage error with exit 2. With both given, OUT is
  // checked but never locked or written.
  if (!haveOutput && !dryRun) return usage("merge needs -o OUT (or --dry-run)");

  const bool toStdout = haveOutput && output == "-";
  std::error_code ec;
  // This check runs before the lock and before any loading, so a folder OUT fails at once, even on
  // a dry run.
  if (haveOutput && !toStdout && fs::is_directory(fs::path(output), ec)) {
    errorLine(output + " is a folder, not a brain file");
    return kFailed;
  }
  SaveLock lock;
  // No lock is taken for stdout or for a dry run, because no file is replaced. Otherwise the lock
  // is taken before MINE and THEIRS are read, as the SaveLock comment requires.
  if (haveOutput && !toStdout && !dryRun) {
    std::string error;
    if (!takeSaveLock(fs::path(output), lock, error)) {
      errorLine(error);
      return kFailed;
    }
  }

  BrainTree mine;
  BrainTree theirs;
  BrainTree ancestor;
  // The || stops at the first failure, so THEIRS is not loaded when MINE fails; loadAsGame has
  // already printed the reason.
  if (!loadAsGame(args.mine, mine) || !loadAsGame(args.theirs, theirs)) return kFailed;
  if (!base.empty() && !loadAsGame(base, ancestor)) return kFailed;
  tools::MergeOptions options;
  // Without --base, the ancestor tree stays empty and mergeBrains gets a null base.
  options.base = base.empty() ? nullptr : &ancestor;
  options.prefer = prefer;
  BrainTree out;
  const tools::MergeResult result = tools::mergeBrains(mine, theirs, options, out);

  std::string report;
  // Event messages can quote cell text from the brains, so each one is written with its control
  // characters made visible.
  for (const tools::MergeEvent& e : result.events) report += showControls(e.message) + "\n";
  if (result.events.empty()) report += "mine and theirs hold the same tree\n";
  if (!result.ok) {
    report +=
        std::to_string(result.conflicts) + (result.conflicts == 1 ? " conflict" : " conflicts") + ", nothing written\n";
  } else if (dryRun) {
    report += "dry run: nothing written\n";
  }
  // When the merged brain goes to stdout, the report goes to stderr so that stdout holds only the
  // brain's bytes.
  if (toStdout) {
    std::cerr << report;
  } else {
    writeRaw(report);
  }
  // A conflict also gives an error line on stderr with exit 1; for example, 2 conflicts give
  // "merge: 2 conflicts, nothing written".
  if (!result.ok) {
    errorLine("merge: " + std::to_string(result.conflicts) + (result.conflicts == 1 ? " conflict" : " conflicts") +
              ", nothing written (--prefer mine or --prefer theirs takes one side at each)");
    return kFailed;
  }
  if (dryRun) return kOk;
  const std::string brain = knowledge::formatBrain(out);
  if (toStdout) {
    writeBrain(brain);
    return kOk;
  }
  std::string error;
  // The file is replaced through the resolved target and the name recorded when the lock was
  // taken.
  if (!knowledge::disk::replaceLocked(lock.target, lock.name, brain, &error)) {
    errorLine(error);
    return kFailed;
  }
  return kOk;
}

}  // namespace

Command addMerge(CLI::App& tool) {
  auto args = std::make_shared<MergeArgs>();
  Command c;
  c.app = tool.add_subcommand("merge", "Join two brains grown from one ancestor.");
  // aFile rejects an empty name and a lone "-", so neither input can be read from stdin.
  c.app->add_option("MINE", args->mine, "my brain file")->type_name("")->required()->check(aFile());
  c.app->add_option("THEIRS", args->theirs, "their brain file")->type_name("")->required()->check(aFile());
  c.app->add_option("--base", args->base, "the brain both grew from")->type_name("BASE")->check(notEmpty());
  // Given twice, the last one counts.
  c.app->add_option("--prefer", args->prefer, "the side whose subtree a conflict takes")
      ->type_name("SIDE")
      ->check(CLI::IsMember({"mine", "theirs"}))
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  c.app->add_flag("--dry-run", args->dryRun, "report, write nothing");
  // Here "-" is allowed and means stdout; notEmpty rejects only an empty OUT.
  c.app->add_option("-o", args->output, "the brain file to write, may be MINE (- : stdout)")
      ->type_name("OUT")
      ->check(notEmpty());
  c.synopsis = R"(  zarvo-brain merge MINE THEIRS [--base BASE] [--prefer mine|theirs] [--dry-run]
                    -o OUT              join two brains grown from one ancestor
)";
  c.details = R"(merge: joins two brains grown from one ancestor, walking both from the root.
Identical cells are kept; below one question on both sides the children are
merged node by node; a word on one side and, on the other, a question that
leads to that word: the question and what lies below it are taken. Where both
taught different questions at one word, mine's question stays and theirs' goes
in at that word's leaf below it; the word is the base's word there with --base,
otherwise the only word the two share. A word of theirs that mine holds
elsewhere is not taken twice (the question above it goes too). Anything else
is a conflict, and so is a graft that would put any of theirs' cells past node
49999. Each step and each conflict is one line on stdout. With a conflict
nothing is written and the exit code is 1, unless --prefer takes that side's
subtree at each one. --dry-run writes nothing. OUT holds only the cells the
game can reach; -o - writes it to stdout, and the report to stderr. OUT may be
MINE: Ann brings home what Bob taught, both grown from the same Pets.brn:
  base  IS IT AN ANIMAL? (yes: DOG, no: ROCK)
  Ann   taught CAT at DOG: DOES IT BARK? (yes: DOG, no: CAT)
  Bob   taught WOLF at DOG: IS IT A PET? (yes: DOG, no: WOLF)
  $ zarvo-brain merge ann/Pets.brn bob/Pets.brn -o ann/Pets.brn
  node 3: both taught at "DOG": mine's "DOES IT BARK?" stays, and theirs' "IS
  IT A PET?" with what lies below it ("WOLF" and "DOG") goes in at node 7, in
  the place of "DOG"
  Ann's brain now: IS IT AN ANIMAL? yes: DOES IT BARK? (yes: IS IT A PET? (yes:
  DOG, no: WOLF), no: CAT), no: ROCK
)";
  c.examples = "  zarvo-brain merge play/Word.brn bob/Word.brn --base data/Word.brn --dry-run\n";
  c.run = [args] { return runMerge(*args); };
  addHelpText(c);
  return c;
}

}  // namespace tools::cli
