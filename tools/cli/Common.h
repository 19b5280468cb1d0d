// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What zarvo-brain's commands share: exit codes, error lines, raw output, the
// terminal test and loading a brain as the game does.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "knowledge/BrainTree.h"

namespace tools::cli {

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// One line on stderr, "zarvo-brain: " in front, control characters written
// visibly (knowledge::showControls): a brain from anywhere must not be able to
// move the cursor, retitle the window or clear the screen.
void errorLine(const std::string& message);

// A wrong use: one line pointing at the help; returns kUsage.
int usage(const std::string& message);

// Writes `bytes` to stdout; on failure (a full disk, a file-size limit) prints
// one line and returns false.
bool writeRaw(const std::string& bytes);

bool stdoutIsTerminal();

// `text` made of lines that end in `lineEnd`, for a terminal: each line with its
// control characters written visibly, ending in LF.
std::string showLines(std::string_view text, std::string_view lineEnd = "\n");

// A brain file's bytes on stdout: exact into a file or a pipe; on a terminal
// its lines as LF lines with their control characters written visibly.
bool writeBrain(const std::string& brain);

// A whole file; on failure `error` says why.
bool readFile(const std::filesystem::path& path, std::string& bytes, std::string& error);

// FILE split as the game opens it: the folder, and the bare name in it.
struct BrainPath {
  std::filesystem::path folder;
  std::string name;
};
BrainPath splitBrainPath(const std::string& arg);

// Loads FILE exactly as the game does. On failure prints one line and returns false.
bool loadAsGame(const std::string& arg, knowledge::BrainTree& tree, std::string* brainName = nullptr);

// show and table: the text `format` makes of the brain in FILE, as raw bytes or
// as UTF-8. `shown`: with control characters written visibly (the table writes
// them as blanks itself).
int printBrain(const std::string& file, bool utf8, std::string (*format)(const knowledge::BrainTree&), bool shown);

}  // namespace tools::cli
