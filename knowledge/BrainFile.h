// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Brain files (*.brn): reading a brain into the node table and writing it back.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "knowledge/BrainDisk.h"
#include "knowledge/BrainTree.h"

namespace knowledge {

// Reads the bytes of a brain file into `into`, which the caller gives fresh
// (every cell empty): sets topIndex and the cells the records name. Leading
// blanks, CR and LF before a number are skipped; a record's text is the rest of
// its line after the blanks that follow the index, all of it (commas, quotes,
// trailing blanks and control bytes kept); CR LF, LF and a lone CR each end a
// line (so files with CR-only line ends, or CR CR LF, read record by record),
// and a last line without one counts as ended. Reading stops after the first record
// whose index is at least topIndex, or at the end of the bytes. On failure
// returns false with one line in *error; `into` may then hold part of the brain.
bool parseBrain(std::string_view bytes, BrainTree& into, std::string* error = nullptr);

// The bytes of a brain file for the table: the top line, then one record for
// every non-empty cell 1..topIndex. CR and LF inside a text are written as blanks.
std::string formatBrain(const BrainTree& tree);
std::string formatTopLine(int topIndex);
std::string formatRecord(int index, std::string_view text);

// The largest file that is read as a brain. A full table of 100001 cells of
// 300 characters is under 32 MiB.
inline constexpr std::uintmax_t kMaxBrainBytes = std::uintmax_t{64} << 20;

// Reads the bytes of a brain file. Only a regular file (or a link to one) of
// at most kMaxBrainBytes is read: a folder, FIFO, device or socket is refused
// at once, without blocking and without reading from it. On failure returns
// false with one line in *error that names the file as `name`; *missing is set
// when the file does not exist. Running out of memory is a failure too.
bool readBrainBytes(const std::filesystem::path& path, std::string_view name, std::string& bytes,
                    std::string* error = nullptr, bool* missing = nullptr);

// Replaces `path` with `bytes` so that the file is always either whole old or
// whole new. A symbolic link is written through: the file it leads to is
// replaced and the link stays. Holds the save lock of that file's folder
// (see BrainFile) while it writes a temporary file beside the file, syncs it,
// gives it the old file's owner, group and permissions (the owner and group
// where the system allows it), renames it over the old one and syncs the
// folder. A file without write permission is not replaced. On any failure
// the old file is untouched, the temporary file is removed, and false comes
// back with one line in *error.
bool replaceFile(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);

// What a game learnt after a wrong guess, with what it saw on its way there,
// so that a save can tell whether the brain file changed since it was loaded.
struct Lesson {
  std::int64_t node = 0;          // the word node whose guess was wrong
  std::vector<std::string> path;  // the questions above it, root first (empty at node 1)
  std::string guessed;            // the word that was guessed at node
  Answer answer = Answer::No;     // the question's answer for the new word
  std::string newWord;
  std::string question;

  // The lesson at tree.nodeIndex(), with the path and word the table holds there.
  static Lesson at(const BrainTree& tree, Answer answer, std::string newWord, std::string question);
};

// Where `lesson` goes in `now` (a brain read again from its file): its own node
// when that node and every question above it are unchanged; when the node has
// since become another lesson's question at the same word (the path above it
// unchanged), the leaf below it, reached through questions only, that holds
// the guessed word (the shallowest, No side first). -1 when there is no such
// place or the lesson does not fit there (BrainTree::lessonFits).
std::int64_t placeLesson(const BrainTree& now, const Lesson& lesson);

// The chosen brain: loads it into a BrainTree and saves it from there.
//
// Two games may hold one brain at once. Every save takes an exclusive lock
// (flock) on the folder of the file it replaces (for a link, the folder of the
// file the link leads to); it tries a fixed number of times with short pauses
// and gives up with an error, and holds the lock only while it reads, applies
// and writes, never across a game. Its temporary file has a fixed short name
// made from a hash of the file's name, so a save that was killed leaves at most
// one, which the next save of that brain removes under the lock.
class BrainFile {
 public:
  // Files are opened by their bare name in `folder` (the working folder).
  explicit BrainFile(BrainTree& tree, std::filesystem::path folder = ".");

  // All or nothing: reads the file into a fresh table, and only when the whole
  // read succeeds swaps it in, with brainFile, brainName, the prompt cell and
  // nodeIndex 0. A failed load (see readBrainBytes and parseBrain) changes
  // nothing and gives one line in *error.
  bool loadBrain(const std::string& brainFile, std::string* error = nullptr);

  // Rewrites the file named by brainFile from topIndex and cells 1..topIndex
  // (see replaceFile). Changes no cell and not nodeIndex.
  bool saveBrain(std::string* error = nullptr);

  // Saves one lesson of the loaded brain. Under the save lock the file is read
  // again and the lesson applied to what it holds now (see placeLesson), then
  // written; a file that has vanished is written from the table with the
  // lesson. Refused (false, one line in *error) when another game has changed
  // the brain so that the lesson no longer fits, when the file now fails to
  // load (it is then left untouched), and when the write fails. Afterwards the
  // table holds what the file holds, with nodeIndex 0: the file read again,
  // with the lesson only if it was saved. Where the file could not be read,
  // or had vanished and could not be written, the table keeps what it held.
  bool saveLesson(const Lesson& lesson, std::string* error = nullptr);

  const std::string& brainFile() const { return brainFile_; }
  const std::string& brainName() const { return brainName_; }
  const std::filesystem::path& folder() const { return folder_; }
  std::filesystem::path path() const { return folder_ / brainFile_; }

  // The brain's name for the prompt: brainFile in Windows-1252 (see
  // fileNameToCp1252) less its last 4 characters (the dot and extension of a
  // listed name). The file itself is opened by its own name.
  static std::string nameOf(std::string_view brainFile);

  // The name of the temporary file that a save of `fileName` writes beside it.
  static std::string temporaryNameFor(std::string_view fileName);

  // How many times a save tries the folder's lock before it gives up (the
  // game's bound of about 5 s unless changed; tests make it short).
  void setLockAttempts(int attempts) { lockAttempts_ = attempts; }

 private:
  BrainTree& tree_;
  std::filesystem::path folder_;
  std::string brainFile_;
  std::string brainName_;
  int lockAttempts_ = disk::FolderLock::kAttempts;
};

}  // namespace knowledge
