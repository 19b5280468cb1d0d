// Brain files (*.brn): reading a brain into the node table and writing it back.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "BrainTree.h"

namespace knowledge {

// Reads the bytes of a brain file into `into`, which the caller gives fresh
// (every cell empty): sets topIndex and the cells the records name. Leading
// blanks, CR and LF before a number are skipped; a record's text is the rest of
// its line after the blanks that follow the index, all of it (commas, quotes,
// trailing blanks and control bytes kept); CR LF and LF both end a line, and a
// last line without one counts as ended. Reading stops after the first record
// whose index is at least topIndex, or at the end of the bytes. On failure
// returns false with one line in *error; `into` may then hold part of the brain.
bool parseBrain(std::string_view bytes, BrainTree& into, std::string* error = nullptr);

// The bytes of a brain file for the table: the top line, then one record for
// every non-empty cell 1..topIndex. CR and LF inside a text are written as blanks.
std::string formatBrain(const BrainTree& tree);
std::string formatTopLine(int topIndex);
std::string formatRecord(int index, std::string_view text);

// Replaces `path` with `bytes` so that the file is always either whole old or
// whole new: writes a temporary file beside it, syncs it, gives it the old file's
// permissions and renames it over the old one. A file without write permission is
// not replaced. On any failure the old file is untouched, the temporary file is
// removed, and false comes back with one line in *error.
bool replaceFile(const std::filesystem::path& path, std::string_view bytes,
                 std::string* error = nullptr);

// The chosen brain: loads it into a BrainTree and saves it from there.
class BrainFile {
 public:
  // Files are opened by their bare name in `folder` (the working folder).
  explicit BrainFile(BrainTree& tree, std::filesystem::path folder = ".");

  // All or nothing: reads the file into a fresh table, and only when the whole
  // read succeeds swaps it in, with brainFile, brainName, the prompt cell and
  // nodeIndex 0. A failed load changes nothing and gives one line in *error.
  bool loadBrain(const std::string& brainFile, std::string* error = nullptr);

  // Rewrites the file named by brainFile from topIndex and cells 1..topIndex
  // (see replaceFile). Changes no cell and not nodeIndex.
  bool saveBrain(std::string* error = nullptr);

  const std::string& brainFile() const { return brainFile_; }
  const std::string& brainName() const { return brainName_; }
  const std::filesystem::path& folder() const { return folder_; }
  std::filesystem::path path() const { return folder_ / brainFile_; }

  // The brain's name for the prompt: brainFile in Windows-1252 (see
  // fileNameToCp1252) less its last 4 characters (the dot and extension of a
  // listed name). The file itself is opened by its own name.
  static std::string nameOf(std::string_view brainFile);

 private:
  BrainTree& tree_;
  std::filesystem::path folder_;
  std::string brainFile_;
  std::string brainName_;
};

}  // namespace knowledge
