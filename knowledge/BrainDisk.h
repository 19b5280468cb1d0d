// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The file-system side of brain files: safe reading, the folder's save lock,
// following links, and the atomic replacement of a file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace knowledge::disk {

// The file a save replaces: `path` itself, or the end of its chain of symbolic
// links (which need not exist: a brain that has vanished is written anew).
// False, with one line in *error, for a loop or a link that cannot be read.
bool resolveLinks(const std::filesystem::path& path, std::string_view name, std::filesystem::path& target,
                  std::string* error);

// The exclusive save lock on a folder: flock on the open folder, which a
// rename inside it cannot replace. Released when the object goes.
class FolderLock {
 public:
  FolderLock() = default;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

  // Non-blocking tries this far apart: at most 5 s, far more than a save of
  // a full brain takes even on a busy disk.
  static constexpr int kAttempts = 250;
  static constexpr int kPauseMs = 20;

  // Tries `attempts` times (kAttempts unless a test wants a shorter wait).
  // False, with one line in *error naming the brain `name`, when the folder
  // cannot be opened or another save holds it throughout.
  bool acquire(const std::filesystem::path& folder, std::string_view name, std::string* error,
               int attempts = kAttempts);

 private:
  int fd_ = -1;
};

// The folder of a file path ("." for a bare name).
std::filesystem::path folderOf(const std::filesystem::path& file);

// Replaces the regular file `target` (or creates it) with `bytes`, the caller
// holding the lock of its folder: removes a temporary file that an earlier
// save left, writes the new one, syncs it, gives it the old file's owner and
// group (where the system allows) and permissions, renames it over `target`
// and syncs the folder. A file without any write permission is not replaced.
// On failure the old file is untouched, no temporary file is left, and false
// comes back with one line in *error naming the file as `name`.
bool replaceLocked(const std::filesystem::path& target, std::string_view name, std::string_view bytes,
                   std::string* error);

// The temporary file's name for a file called `fileName`: a short prefix and a
// hash of the name, so it fits beside a file of any name.
std::string temporaryName(std::string_view fileName);

}  // namespace knowledge::disk
