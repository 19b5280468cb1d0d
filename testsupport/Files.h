// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Files for tests: whole files read and written as bytes, and a temporary
// folder that goes with the test.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// The whole file as bytes ("" when it cannot be read).
std::string readAll(const std::filesystem::path& path);

// Replaces (or creates) the file with exactly `bytes`; false if it cannot.
bool writeAll(const std::filesystem::path& path, std::string_view bytes);

// A fresh folder under the system's temporary folder, removed with all it
// holds when the object goes.
class TempFolder {
 public:
  explicit TempFolder(std::string_view prefix = "zarvo-test");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

  // Every name in the folder, sorted.
  std::vector<std::string> names() const;
  // The names in the folder other than `keep` (leftover temporary files).
  std::vector<std::string> othersThan(const std::string& keep) const;

 private:
  std::filesystem::path path_;
};

}  // namespace testsupport
