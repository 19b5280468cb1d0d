// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/cli/Common.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>

#include <unistd.h>

#include "knowledge/BrainFile.h"
#include "knowledge/Cp1252.h"

namespace fs = std::filesystem;
using knowledge::showControls;

namespace tools::cli {

// Only the message passes through showControls; the "zarvo-brain: " prefix and the closing newline
// are written as they are.
void errorLine(const std::string& message) { std::cerr << "zarvo-brain: " << showControls(message) << "\n"; }

int usage(const std::string& message) {
  // A usage error names the tool-wide help and returns kUsage (2), so callers such as runMerge can
  // return its result as their exit code.
  errorLine(message + " (see zarvo-brain --help)");
  return kUsage;
}

bool writeRaw(const std::string& bytes) {
  // errno is cleared first, so a failed write or flush that leaves it unset is reported as EIO
  // rather than as a leftover code from an earlier call.
  errno = 0;
  // Both steps must succeed: bytes that fit in stdio's buffer can still fail at the flush, for
  // example on a full disk.
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0) return true;
  errorLine(std::string("cannot write the output: ") + std::strerror(errno != 0 ? errno : EIO));
  return false;
}

bool stdoutIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

// Splits at each lineEnd and puts LF only where one was found, so "A\r\nB" with "\r\n" gives
// "A\nB", and "A\r\n" gives "A\n" with no empty line after it.
std::string showLines(std::string_view text, std::string_view lineEnd) {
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

bool writeBrain(const std::string& brain) { return writeRaw(stdoutIsTerminal() ? showLines(brain, "\r\n") : brain); }

bool readFile(const fs::path& path, std::string& bytes, std::string& error) {
  std::error_code ec;
  // The error_code form means a path that cannot be examined does not throw here; opening it below
  // then reports the failure.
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
  // Only badbit counts as a read error; reaching the end of the file is how the read stops.
  if (in.bad()) {
    error = "cannot read " + path.string();
    return false;
  }
  return true;
}

BrainPath splitBrainPath(const std::string& arg) {
  const fs::path p(arg);
  BrainPath bp;
  // A bare name such as "Word.brn" has no parent path and so is opened in "."; "data/Word.brn"
  // gives folder "data" and name "Word.brn".
  bp.folder = p.has_parent_path() ? p.parent_path() : fs::path(".");
  bp.name = p.filename().string();
  return bp;
}

bool loadAsGame(const std::string& arg, knowledge::BrainTree& tree, std::string* brainName) {
  const BrainPath bp = splitBrainPath(arg);
  std::error_code ec;
  // A path ending in a slash, such as "data/", has an empty filename and is rejected here along
  // with real folders.
  if (bp.name.empty() || fs::is_directory(fs::path(arg), ec)) {
    errorLine(arg + " is a folder, not a brain file");
    return false;
  }
  knowledge::BrainFile file(tree, bp.folder);
  std::string error;
  if (!file.loadBrain(bp.name, &error)) {
    // The folder is named only when it is not ".", for example "in data: " followed by the
    // loader's error.
    errorLine(bp.folder == "." ? error : "in " + bp.folder.string() + ": " + error);
    return false;
  }
  if (brainName) *brainName = file.brainName();
  return true;
}

int printBrain(const std::string& file, bool utf8, std::string (*format)(const knowledge::BrainTree&), bool shown) {
  knowledge::BrainTree tree;
  if (!loadAsGame(file, tree)) return kFailed;
  // With `shown`, control characters are made visible before any UTF-8 conversion, so cp1252ToUtf8
  // converts the text as shown.
  const std::string text = shown ? showLines(format(tree)) : format(tree);
  return writeRaw(utf8 ? knowledge::cp1252ToUtf8(text) : text) ? kOk : kFailed;
}

}  // namespace tools::cli
