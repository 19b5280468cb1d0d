// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// zarvo-brain: the command-line tool for brain authors (dump, play, check, stats, show, build, dot, table,
// merge).
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "tools/BrainCheck.h"
#include "knowledge/BrainDisk.h"
#include "tools/BrainDot.h"
#include "knowledge/BrainFile.h"
#include "tools/BrainMerge.h"
#include "tools/BrainOutline.h"
#include "tools/BrainTable.h"
#include "knowledge/BrainTree.h"
#include "knowledge/Cp1252.h"
#include "tools/TerminalPlay.h"

namespace fs = std::filesystem;
using knowledge::BrainFile;
using knowledge::BrainTree;

namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

const char* const kHelp =
    R"(zarvo-brain: the tool for brain authors.

Usage:
  zarvo-brain dump FILE                 load FILE as the game does; print "top N", then
                                        "INDEX<TAB>TEXT" for every non-empty cell 0..100000
                                        (exact bytes into a file or a pipe; control
                                        characters written visibly on a terminal)
  zarvo-brain play FILE [--name NAME] [--utf8]
                                        play one game in the terminal: spoken lines on
                                        stdout, one each; answer y/yes/n/no, type words and
                                        questions as lines; prompts on stderr
  zarvo-brain check FILE...             look for what a load ignores or loses and what goes
                                        wrong in play; exit 1 when an error is found
  zarvo-brain stats FILE                words, questions, dead ends, depth, room left
  zarvo-brain show FILE [--utf8]        print the tree as an outline
  zarvo-brain build OUTLINE -o FILE [--utf8]
                                        make a brain file from an outline (-o - : stdout)
  zarvo-brain dot FILE                  the tree as a Graphviz picture (dot language)
  zarvo-brain table FILE [--utf8]       every word below every question, by side, as
                                        tab-separated rows for a reviewer
  zarvo-brain merge MINE THEIRS [--base BASE] [--prefer mine|theirs] [--dry-run]
                    -o OUT              join two brains grown from one ancestor
  zarvo-brain --help                    this text

FILE is a brain file (*.brn); with a folder in front (path/to/Word.brn) the tool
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

play: the name is typed into the name box, so its letters become capitals; it
defaults to Dedozi. Where the game waits for Yes or No any other line is ignored
with a message. A word or question line goes into the word box as pasted text
(capitals; a CR inside it is a blank), then Enter. With --utf8 the lines and the
name are read as UTF-8 (a character Windows-1252 lacks becomes "?") and the
spoken lines are written as UTF-8. A lesson saves the brain as the game does. Exit 0 when the game
ends, 1 when the brain cannot be loaded or a lesson cannot be saved, 3 when the
input ends first (the brain is then untouched unless a lesson was saved).

check: errors (exit 1): the file cannot be loaded (missing, empty, a top line or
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

table: a header line "node<TAB>question<TAB>answer<TAB>word", then one row
NODE<TAB>QUESTION<TAB>Y|N<TAB>WORD for each question the game can reach and each
word below it on that side (dead ends and empty leaves are no words), ordered
by the question's node, Yes before No, and on each side in outline order. A tab
or control byte in a text is written as a blank.

merge: joins two brains grown from one ancestor, walking both from the root.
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

Exit codes: 0 success, 1 failure (one line on stderr; merge: a conflict), 2 wrong
usage, 3 play input ended early.

Examples:
  zarvo-brain dump data/Word.brn | head
  printf 'y\ny\nn\n' | zarvo-brain play data/Word.brn --name ann
  zarvo-brain check data/*.brn
  zarvo-brain stats data/State.brn
  zarvo-brain show data/Word.brn > Word.outline
  zarvo-brain build Word.outline -o data/Word.brn
  zarvo-brain dot data/President.brn | dot -Tsvg -o President.svg
  zarvo-brain table data/Word.brn | grep -F 'IS IT A FOOD OR A DRINK?'
  zarvo-brain merge play/Word.brn bob/Word.brn --base data/Word.brn --dry-run
)";

// Texts from a brain and file names reach the terminal with their control
// characters written visibly (knowledge::showControls): a brain from anywhere
// must not be able to move the cursor, retitle the window or clear the screen.
using knowledge::showControls;

void errorLine(const std::string& message) { std::cerr << "zarvo-brain: " << showControls(message) << "\n"; }

int usage(const std::string& message) {
  errorLine(message + " (see zarvo-brain --help)");
  return kUsage;
}

// Writes `bytes` to stdout; on failure (a full disk, a file-size limit) prints
// one line and returns false.
bool writeRaw(const std::string& bytes) {
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0) return true;
  errorLine(std::string("cannot write the output: ") + std::strerror(errno != 0 ? errno : EIO));
  return false;
}

bool stdoutIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

// `text` made of lines that end in `lineEnd`, for a terminal: each line with its
// control characters written visibly, ending in LF.
std::string showLines(std::string_view text, std::string_view lineEnd = "\n") {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const std::size_t end = text.find(lineEnd);
    out += showControls(text.substr(0, end));
    if (end == std::string_view::npos) break;
    out += '\n';
    text.remove_prefix(end + lineEnd.size());
  }
  return out;
}

// A brain file's bytes on stdout: exact into a file or a pipe; on a terminal
// its lines as LF lines with their control characters written visibly.
bool writeBrain(const std::string& brain) { return writeRaw(stdoutIsTerminal() ? showLines(brain, "\r\n") : brain); }

bool readFile(const fs::path& path, std::string& bytes, std::string& error) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    error = path.string() + " is a folder, not a file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path.string();
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = "cannot read " + path.string();
    return false;
  }
  return true;
}

// FILE split as the game opens it: the folder, and the bare name in it.
struct BrainPath {
  fs::path folder;
  std::string name;
};

BrainPath splitBrainPath(const std::string& arg) {
  const fs::path p(arg);
  BrainPath bp;
  bp.folder = p.has_parent_path() ? p.parent_path() : fs::path(".");
  bp.name = p.filename().string();
  return bp;
}

// Loads FILE exactly as the game does. On failure prints one line and returns false.
bool loadAsGame(const std::string& arg, BrainTree& tree, std::string* brainName = nullptr) {
  const BrainPath bp = splitBrainPath(arg);
  std::error_code ec;
  if (bp.name.empty() || fs::is_directory(fs::path(arg), ec)) {
    errorLine(arg + " is a folder, not a brain file");
    return false;
  }
  BrainFile file(tree, bp.folder);
  std::string error;
  if (!file.loadBrain(bp.name, &error)) {
    errorLine(bp.folder == "." ? error : "in " + bp.folder.string() + ": " + error);
    return false;
  }
  if (brainName) *brainName = file.brainName();
  return true;
}

int runDump(const std::vector<std::string>& args) {
  if (args.size() != 1) return usage("dump takes one FILE");
  BrainTree tree;
  if (!loadAsGame(args[0], tree)) return kFailed;
  // Scripts and tests compare the exact bytes; a person at a terminal sees the
  // control characters written visibly.
  const bool terminal = stdoutIsTerminal();
  std::string out = "top " + std::to_string(tree.topIndex()) + "\n";
  for (int i = 0; i <= BrainTree::kLastIndex; ++i) {
    const std::string& text = tree.textAt(i);
    if (text.empty()) continue;
    out += std::to_string(i);
    out += '\t';
    out += terminal ? showControls(text) : text;
    out += '\n';
  }
  return writeRaw(out) ? kOk : kFailed;
}

int runPlay(const std::vector<std::string>& args) {
  std::string file;
  std::string name;
  bool utf8 = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--utf8") {
      utf8 = true;
    } else if (args[i] == "--name") {
      if (i + 1 >= args.size()) return usage("--name needs a NAME");
      name = args[++i];
    } else if (args[i].rfind("--name=", 0) == 0) {
      name = args[i].substr(7);
    } else if (file.empty() && !args[i].empty() && args[i][0] != '-') {
      file = args[i];
    } else {
      return usage("play takes one FILE, an optional --name NAME and an optional --utf8");
    }
  }
  if (file.empty()) return usage("play needs a FILE");
  const BrainPath bp = splitBrainPath(file);
  std::error_code ec;
  if (bp.name.empty() || fs::is_directory(fs::path(file), ec)) {
    errorLine(file + " is a folder, not a brain file");
    return kFailed;
  }
  const int code = tools::playInTerminal(bp.folder, bp.name, name, std::cin, std::cout, std::cerr, utf8);
  if (!std::cout && code != tools::kPlayFailed) {
    errorLine("cannot write the spoken lines");
    return kFailed;
  }
  return code;
}

int runCheck(const std::vector<std::string>& args) {
  if (args.empty()) return usage("check needs at least one FILE");
  int errors = 0;
  int failedFiles = 0;
  for (const std::string& arg : args) {
    std::vector<tools::Finding> findings;
    BrainTree tree;
    const BrainPath bp = splitBrainPath(arg);
    BrainFile file(tree, bp.folder);
    std::string loadError;
    std::error_code ec;
    std::string bytes;
    if (arg.ends_with(".outline") && !fs::is_directory(fs::path(arg), ec)) {
      // An outline: the tree it builds, with the other names of its words.
      std::string readError;
      BrainTree built;
      if (!readFile(fs::path(arg), bytes, readError)) {
        findings.push_back({tools::Severity::Error, tools::Issue::Unloadable, 0, readError});
      } else if (const tools::OutlineResult r = tools::parseOutline(bytes, built); !r.ok) {
        findings.push_back({tools::Severity::Error, tools::Issue::Unloadable, r.errorLine, r.error});
      } else {
        findings = tools::checkTree(built, r.otherNames);
      }
    } else if (bp.name.empty() || fs::is_directory(fs::path(arg), ec)) {
      findings.push_back({tools::Severity::Error, tools::Issue::Unloadable, 0, "a folder, not a brain file"});
    } else if (!file.loadBrain(bp.name, &loadError)) {
      // The game's own reason; the scan below adds the line where it can.
      std::string readError;
      if (knowledge::readBrainBytes(fs::path(arg), arg, bytes, &readError)) {
        findings = tools::checkBrain(bytes);
      }
      if (findings.empty() || findings.front().issue != tools::Issue::Unloadable) {
        findings.insert(findings.begin(), {tools::Severity::Error, tools::Issue::Unloadable, 0,
                                           loadError + ": the game cannot load this brain"});
      }
    } else {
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
    out +=
        showControls(arg) + ": " +
        (fileErrors == 0 ? std::string("ok") : std::to_string(fileErrors) + (fileErrors == 1 ? " error" : " errors"));
    if (fileWarnings > 0) out += ", " + std::to_string(fileWarnings) + (fileWarnings == 1 ? " warning" : " warnings");
    if (fileNotes > 0) out += ", " + std::to_string(fileNotes) + (fileNotes == 1 ? " note" : " notes");
    out += '\n';
    if (!writeRaw(out)) return kFailed;
    errors += fileErrors;
    failedFiles += fileErrors > 0;
  }
  if (errors > 0) {
    errorLine("check: " + std::to_string(errors) + (errors == 1 ? " error" : " errors") + " in " +
              std::to_string(failedFiles) + " of " + std::to_string(args.size()) +
              (args.size() == 1 ? " file" : " files"));
    return kFailed;
  }
  return kOk;
}

std::string twoDecimals(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  return buffer;
}

int runStats(const std::vector<std::string>& args) {
  if (args.size() != 1) return usage("stats takes one FILE");
  BrainTree tree;
  std::string name;
  if (!loadAsGame(args[0], tree, &name)) return kFailed;
  const tools::BrainStats s = tools::brainStats(tree);
  std::string out;
  out += "brain:        " + showControls(name) + "\n";
  out += "top index:    " + std::to_string(s.top) + "\n";
  out += "words:        " + std::to_string(s.words) + "\n";
  out += "questions:    " + std::to_string(s.questions) + "\n";
  out += "dead ends:    " + std::to_string(s.deadEnds) + "\n";
  if (s.emptyLeaves > 0) out += "empty leaves: " + std::to_string(s.emptyLeaves) + "\n";
  if (s.unreachable > 0) out += "unreachable:  " + std::to_string(s.unreachable) + " cells with a text\n";
  out += "depth:        deepest " + std::to_string(s.deepest) + ", average " + twoDecimals(s.averageDepth) +
         " (questions before a guess, over " + std::to_string(s.leaves) + (s.leaves == 1 ? " leaf)" : " leaves)") +
         "\n";
  if (s.words > 0) {
    out += "per word:     average " + twoDecimals(s.wordDepth) + " questions, least possible " +
           twoDecimals(s.leastWordDepth) + " (a balanced tree of " + std::to_string(s.words) +
           (s.words == 1 ? " word)" : " words)") + "\n";
  }
  if (s.words + s.emptyLeaves == 0) {
    out += "room left:    no leaf can learn\n";
  } else {
    out += "room left:    at least " + std::to_string(s.leastRoom) +
           " lessons in a row at every leaf (fewest at node " + std::to_string(s.leastRoomNode) + "), at most " +
           std::to_string(s.mostRoom);
    out += s.fullLeaves == 0
               ? std::string("; no leaf is full")
               : "; " + std::to_string(s.fullLeaves) + (s.fullLeaves == 1 ? " leaf is" : " leaves are") + " full";
    out += "\n";
  }
  return writeRaw(out) ? kOk : kFailed;
}

// show and table: one FILE and an optional --utf8; the text `format` makes of
// the brain, as raw bytes or as UTF-8. `shown`: with control characters
// written visibly (the table writes them as blanks itself).
int runPrint(const std::string& command, const std::vector<std::string>& args, std::string (*format)(const BrainTree&),
             bool shown) {
  std::string file;
  bool utf8 = false;
  for (const std::string& a : args) {
    if (a == "--utf8") {
      utf8 = true;
    } else if (file.empty() && !a.empty() && a[0] != '-') {
      file = a;
    } else {
      return usage(command + " takes one FILE and an optional --utf8");
    }
  }
  if (file.empty()) return usage(command + " needs a FILE");
  BrainTree tree;
  if (!loadAsGame(file, tree)) return kFailed;
  const std::string text = shown ? showLines(format(tree)) : format(tree);
  return writeRaw(utf8 ? knowledge::cp1252ToUtf8(text) : text) ? kOk : kFailed;
}

int runBuild(const std::vector<std::string>& args) {
  std::string input;
  std::string output;
  bool haveOutput = false;
  bool utf8 = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-o") {
      if (i + 1 >= args.size() || haveOutput) return usage("-o needs one FILE");
      output = args[++i];
      haveOutput = true;
    } else if (args[i] == "--utf8") {
      utf8 = true;
    } else if (input.empty() && !args[i].empty() && (args[i][0] != '-' || args[i] == "-")) {
      input = args[i];
    } else {
      return usage("build takes one OUTLINE, -o FILE and an optional --utf8");
    }
  }
  if (input.empty() || !haveOutput || output.empty()) return usage("build needs an OUTLINE and -o FILE");

  std::string bytes;
  std::string error;
  if (input == "-") {
    bytes.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  } else if (!readFile(fs::path(input), bytes, error)) {
    errorLine(error);
    return kFailed;
  }
  if (utf8) {
    std::string converted;
    std::size_t badLine = 0;
    if (!tools::utf8OutlineToCp1252(bytes, converted, &badLine)) {
      errorLine(input + ":" + std::to_string(badLine) +
                ": a character that Windows-1252 does not have, or bytes that are not UTF-8");
      return kFailed;
    }
    bytes = std::move(converted);
  }
  BrainTree tree;
  const tools::OutlineResult result = tools::parseOutline(bytes, tree);
  if (!result.ok) {
    errorLine(input + (result.errorLine > 0 ? ":" + std::to_string(result.errorLine) : std::string()) + ": " +
              result.error);
    return kFailed;
  }
  if (!utf8) {
    for (const std::string& w : result.warnings) errorLine("warning: " + input + ": " + w);
  }
  const std::string brain = knowledge::formatBrain(tree);
  if (output == "-") return writeBrain(brain) ? kOk : kFailed;
  std::error_code ec;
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

int runDot(const std::vector<std::string>& args) {
  if (args.size() != 1) return usage("dot takes one FILE");
  BrainTree tree;
  std::string name;
  if (!loadAsGame(args[0], tree, &name)) return kFailed;
  return writeRaw(tools::formatDot(tree, name)) ? kOk : kFailed;
}

// The game's save lock on OUT's folder (for a link, its target's folder),
// held from before the merge reads its inputs until OUT has been replaced, so
// that a lesson a game saves meanwhile is neither lost nor written over.
struct SaveLock {
  fs::path target;  // the file OUT names, links followed
  std::string name;
  knowledge::disk::FolderLock lock;
};
bool takeSaveLock(const fs::path& brain, SaveLock& held, std::string& error) {
  held.name = brain.filename().string();
  if (!knowledge::disk::resolveLinks(brain, held.name, held.target, &error)) return false;
  return held.lock.acquire(knowledge::disk::folderOf(held.target), held.name, &error);
}

int runMerge(const std::vector<std::string>& args) {
  std::vector<std::string> inputs;
  std::string base;
  std::string output;
  std::optional<tools::Side> prefer;
  bool dryRun = false;
  bool haveOutput = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-o" || a == "--base" || a == "--prefer") {
      if (i + 1 >= args.size()) return usage(a + " needs a value");
      const std::string& value = args[++i];
      if (a == "-o") {
        if (haveOutput || value.empty()) return usage("-o needs one FILE");
        output = value;
        haveOutput = true;
      } else if (a == "--base") {
        if (!base.empty() || value.empty()) return usage("--base needs one BASE");
        base = value;
      } else if (value == "mine" || value == "theirs") {
        prefer = value == "mine" ? tools::Side::Mine : tools::Side::Theirs;
      } else {
        return usage("--prefer takes mine or theirs");
      }
    } else if (a == "--dry-run") {
      dryRun = true;
    } else if (!a.empty() && a[0] != '-' && inputs.size() < 2) {
      inputs.push_back(a);
    } else {
      return usage("merge takes MINE THEIRS [--base BASE] [--prefer mine|theirs] [--dry-run] -o OUT");
    }
  }
  if (inputs.size() != 2) return usage("merge needs MINE and THEIRS");
  if (!haveOutput && !dryRun) return usage("merge needs -o OUT (or --dry-run)");

  const bool toStdout = haveOutput && output == "-";
  std::error_code ec;
  if (haveOutput && !toStdout && fs::is_directory(fs::path(output), ec)) {
    errorLine(output + " is a folder, not a brain file");
    return kFailed;
  }
  SaveLock lock;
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
  if (!loadAsGame(inputs[0], mine) || !loadAsGame(inputs[1], theirs)) return kFailed;
  if (!base.empty() && !loadAsGame(base, ancestor)) return kFailed;
  tools::MergeOptions options;
  options.base = base.empty() ? nullptr : &ancestor;
  options.prefer = prefer;
  BrainTree out;
  const tools::MergeResult result = tools::mergeBrains(mine, theirs, options, out);

  std::string report;
  for (const tools::MergeEvent& e : result.events) report += showControls(e.message) + "\n";
  if (result.events.empty()) report += "mine and theirs hold the same tree\n";
  if (!result.ok) {
    report +=
        std::to_string(result.conflicts) + (result.conflicts == 1 ? " conflict" : " conflicts") + ", nothing written\n";
  } else if (dryRun) {
    report += "dry run: nothing written\n";
  }
  if (toStdout) {
    std::cerr << report;
  } else {
    writeRaw(report);
  }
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
  if (!knowledge::disk::replaceLocked(lock.target, lock.name, brain, &error)) {
    errorLine(error);
    return kFailed;
  }
  return kOk;
}

}  // namespace

int main(int argc, char** argv) {
  // Under a file-size limit a write fails with an error line, as in the game,
  // instead of the signal ending the tool half-way.
#ifdef SIGXFSZ
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return usage("no command given");
  const std::string command = args.front();
  args.erase(args.begin());
  try {
    if (command == "--help" || command == "-h" || command == "help") {
      std::cout << kHelp;
      return kOk;
    }
    if (command == "dump") return runDump(args);
    if (command == "play") return runPlay(args);
    if (command == "check") return runCheck(args);
    if (command == "stats") return runStats(args);
    if (command == "show") return runPrint(command, args, tools::formatOutline, true);
    if (command == "build") return runBuild(args);
    if (command == "dot") return runDot(args);
    if (command == "table") return runPrint(command, args, tools::formatTable, false);
    if (command == "merge") return runMerge(args);
    return usage("unknown command " + command);
  } catch (const std::exception& e) {
    errorLine(e.what());
    return kFailed;
  }
}
