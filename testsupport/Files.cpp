// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "testsupport/Files.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace testsupport {

// A file that cannot be opened leaves the stream failed, so the iterators meet at once and the
// result is empty.
std::string readAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool writeAll(const std::filesystem::path& path, std::string_view bytes) {
  // trunc drops any old content so the file ends up with exactly `bytes`.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing before the check makes a failure to flush the last bytes count as a failure.
  out.close();
  return !out.fail();
}

TempFolder::TempFolder(std::string_view prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  // mkdtemp replaces the trailing XXXXXX in the buffer itself, which is why `pattern` is a mutable
  // string; errno then holds its reason for the exception.
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "cannot make a temporary folder " + pattern);
  }
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // Owner permissions are added back to the folder first, so a test that took them away does not
  // leave it behind; every error goes to `ec`, so the destructor never throws.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> TempFolder::names() const {
  std::vector<std::string> out;
  // Only the folder's direct entries are listed; sorting makes the result independent of the order
  // the filesystem yields them.
  for (const auto& e : std::filesystem::directory_iterator(path_)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> TempFolder::othersThan(const std::string& keep) const {
  std::vector<std::string> out = names();
  // Every entry equal to `keep` goes, so a missing `keep` leaves the list unchanged.
  out.erase(std::remove(out.begin(), out.end(), keep), out.end());
  return out;
}

}  // namespace testsupport
