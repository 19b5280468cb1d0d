// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Reading brain files safely, the folder's save lock, links, and replacing a file whole.
#include "knowledge/BrainDisk.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <new>
#include <thread>

#ifdef _WIN32
#include <fstream>
#include <iterator>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "knowledge/BrainFile.h"

namespace knowledge {
namespace {

// Writes the message only when the caller passed somewhere to put it; a null error lets a caller
// ignore the reason.
void setError(std::string* error, std::string message) {
  if (error) *error = std::move(message);
}

// A brain that the loader would refuse is never written: every player would
// lose the whole brain, not only the lesson that made it too large.
bool tooLargeToLoad(const std::string& who, std::string_view bytes, std::string* error) {
  // Exactly kMaxBrainBytes still passes; one byte more refuses. Shifting by 20 turns the byte
  // limit into whole MiB for the message.
  if (bytes.size() <= kMaxBrainBytes) return false;
  setError(error, who + " would grow past " + std::to_string(kMaxBrainBytes >> 20) +
                      " MiB and could not be loaded again, so it is not written");
  return true;
}
}  // namespace

namespace disk {

// A bare name has no parent, so "." is used; for example "a/b.brn" gives "a" and "b.brn" gives
// ".". The lock, the temporary file and the folder sync all need a folder to open.
std::filesystem::path folderOf(const std::filesystem::path& file) {
  return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

std::string temporaryName(std::string_view fileName) {
  // FNV-1a, 64 bits: stable across runs and builds, unlike std::hash.
  std::uint64_t h = 14695981039346656037ull;
  // The hash depends only on the file name, so every save of one file uses the same temporary
  // name, which replaceLocked can remove as a leftover while it holds the folder's lock.
  for (unsigned char c : fileName) {
    h ^= c;
    h *= 1099511628211ull;
  }
  static const char kHex[] = "0123456789abcdef";
  std::string name = ".zarvo-";
  // Sixteen shifts of 4 bits, from 60 down to 0, give 16 hex digits, so the name has the same
  // length whatever the file is called.
  for (int shift = 60; shift >= 0; shift -= 4) name += kHex[(h >> shift) & 0xF];
  name += ".tmp";
  return name;
}

}  // namespace disk

#ifndef _WIN32

// Checks the name with stat, opens it without blocking, checks again on the open descriptor,
// refuses anything over kMaxBrainBytes, then reads to the end. *missing becomes true only for
// ENOENT, so other failures leave it false.
bool readBrainBytes(const std::filesystem::path& path, std::string_view name, std::string& bytes, std::string* error,
                    bool* missing) {
  if (missing) *missing = false;
  const std::string who(name);
  // Always returns false, so each caller can return its result directly.
  auto notABrain = [&](mode_t mode) {
    // clang-format off
    const char* what = S_ISDIR(mode)    ? " is a folder, not a brain"
                       : S_ISFIFO(mode) ? " is a pipe (FIFO), not a brain"
                       : S_ISSOCK(mode) ? " is a socket, not a brain"
                       : (S_ISCHR(mode) || S_ISBLK(mode)) ? " is a device, not a brain"
                                                          : " is not a regular file, not a brain";
    // clang-format on
    setError(error, who + what);
    return false;
  };
  // Look before opening: opening a device or a FIFO may itself do something.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    const int err = errno;
    if (err == ENOENT && missing) *missing = true;
    setError(error, "cannot open " + who + ": " + std::strerror(err));
    return false;
  }
  if (!S_ISREG(st.st_mode)) return notABrain(st.st_mode);

  // O_NONBLOCK: should the name have turned into a FIFO since, open returns at once.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    if (err == ENOENT && missing) *missing = true;
    setError(error, "cannot open " + who + ": " + std::strerror(err));
    return false;
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  // The name may have been replaced between stat and open, so the file actually opened is checked
  // again.
  if (::fstat(fd, &st) != 0) {
    setError(error, "cannot read " + who + ": " + std::strerror(errno));
    return false;
  }
  if (!S_ISREG(st.st_mode)) return notABrain(st.st_mode);
  // Built once: used both for the size fstat reports and when the file grows past the limit while
  // it is read.
  const std::string tooLarge = who + " is larger than 64 MiB, too large for a brain";
  if (static_cast<std::uintmax_t>(st.st_size) > kMaxBrainBytes) {
    setError(error, tooLarge);
    return false;
  }
  try {
    // The size may change while it is read: read to the end, but never past the limit.
    bytes.assign(static_cast<size_t>(st.st_size) + 1, '\0');
    size_t done = 0;
    for (;;) {
      // A full buffer means the file grew. Growth is capped at kMaxBrainBytes + 1, so at most one
      // byte past the limit is read before the brain is refused as too large.
      if (done == bytes.size()) {
        if (bytes.size() > kMaxBrainBytes) {
          setError(error, tooLarge);
          return false;
        }
        bytes.resize(std::min<size_t>(bytes.size() * 2, kMaxBrainBytes + 1));
      }
      const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        setError(error, "cannot read " + who + ": " + std::strerror(errno));
        return false;
      }
      if (n == 0) break;
      done += static_cast<size_t>(n);
    }
    bytes.resize(done);
  } catch (const std::bad_alloc&) {
    // Swapping with an empty string frees the buffer; clearing it would keep the memory that just
    // ran out.
    std::string().swap(bytes);
    setError(error, "not enough memory to read " + who);
    return false;
  }
  return true;
}

namespace disk {

// Follows at most 40 links. The first name that lstat cannot read, or that is not a link, becomes
// the target, so a missing file ends the chain with success.
bool resolveLinks(const std::filesystem::path& path, std::string_view name, std::filesystem::path& target,
                  std::string* error) {
  std::filesystem::path at = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      target = at;  // a file, something else (refused later), or nothing yet
      return true;
    }
    // A link's st_size is the length of its target; when it is 0, 255 is tried. The extra byte
    // lets a read that fills the buffer show the target was cut short, reported as ENAMETOOLONG.
    std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(at.c_str(), link.data(), link.size());
    if (n < 0 || static_cast<size_t>(n) >= link.size()) {
      setError(error,
               "cannot follow the link " + std::string(name) + ": " + std::strerror(n < 0 ? errno : ENAMETOOLONG));
      return false;
    }
    link.resize(static_cast<size_t>(n));
    const std::filesystem::path next(link);
    // A relative target is taken from the link's own folder: a link "brains/a.brn" pointing to
    // "b.brn" leads to "brains/b.brn".
    at = next.is_absolute() ? next : folderOf(at) / next;
  }
  // After 40 hops the chain is treated as a loop.
  setError(error, "cannot follow the link " + std::string(name) + ": " + std::strerror(ELOOP));
  return false;
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);  // releases the lock
}

bool FolderLock::acquire(const std::filesystem::path& folder, std::string_view name, std::string* error, int attempts) {
  // The lock is taken on the folder itself, so the rename that replaces a brain never replaces the
  // locked object.
  fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) {
    setError(error, "cannot lock the folder of " + std::string(name) + ": " + std::strerror(errno));
    return false;
  }
  for (int attempt = 0; attempt < attempts; ++attempt) {
    // The first try does not wait; with the defaults, 250 tries 20 ms apart wait at most about 5
    // s.
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(kPauseMs));
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
    // EWOULDBLOCK means another save holds the lock and EINTR an interrupted try; both use up one
    // attempt and retry. Any other error fails at once.
    if (errno != EWOULDBLOCK && errno != EINTR) {
      setError(error, "cannot lock the folder of " + std::string(name) + ": " + std::strerror(errno));
      return false;
    }
  }
  setError(error, "another game is saving a brain in the folder of " + std::string(name) + "; try again");
  return false;
}

// Expects a target already resolved by resolveLinks and the folder locked with FolderLock; the
// temporary name is only reserved for this file while that lock is held.
bool replaceLocked(const std::filesystem::path& target, std::string_view name, std::string_view bytes,
                   std::string* error) {
  const std::string who(name);
  if (tooLargeToLoad(who, bytes, error)) return false;
  auto fail = [&](const std::string& what, int err) {
    setError(error, what + ": " + std::strerror(err));
    return false;
  };

  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  mode_t mode;
  if (exists) {
    if (!S_ISREG(old.st_mode)) {
      setError(error,
               who + (S_ISDIR(old.st_mode) ? " is a folder, not a brain" : " is not a regular file, not a brain"));
      return false;
    }
    // Root may write anything; a file without any write permission bit is
    // still the player's way of protecting a brain.
    if (::access(target.c_str(), W_OK) != 0 || (old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
      setError(error, who + " is write-protected");
      return false;
    }
    // Keeps the permission, set-id and sticky bits and drops the file type bits.
    mode = old.st_mode & 07777;
  } else {
    if (errno != ENOENT) return fail("cannot read " + who, errno);
    // umask can only be read by setting it, so it is set and put back at once; a umask of 022
    // gives a new brain 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }

  const std::filesystem::path folder = folderOf(target);
  // The temporary file sits in the target's folder so the rename stays inside one file system.
  const std::string temp = (folder / temporaryName(target.filename().string())).string();
  // Under the lock no other save writes this name: what is there is left over.
  if (::unlink(temp.c_str()) != 0 && errno != ENOENT)
    return fail("cannot remove an old temporary file of " + who, errno);
  // O_EXCL fails if anything took the name after the unlink, so the save never writes into a file
  // it did not create.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return fail("cannot write in the folder of " + who, errno);

  // Every failure after the create closes and removes the temporary file, so the old brain and the
  // folder stay as they were.
  auto abandon = [&](const std::string& what, int err) {
    ::close(fd);
    ::unlink(temp.c_str());
    return fail(what, err);
  };
  size_t done = 0;
  // write may write only part of the bytes; the loop continues from where it stopped and retries
  // after EINTR.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return abandon("cannot write " + who, errno);
    }
    done += static_cast<size_t>(n);
  }
  // The data reaches the disk before the rename makes the new file visible under the brain's name.
  if (::fsync(fd) != 0) return abandon("cannot write " + who, errno);
  if (exists) {
    // The owner first (it may clear set-id bits), then the permissions. Only
    // root may give a file away; others keep at least the group where they can.
    struct stat now {};
    // Only when the new file's owner or group differs; if giving both fails, giving only the group
    // is tried, and its failure is ignored.
    if (::fstat(fd, &now) == 0 && (now.st_uid != old.st_uid || now.st_gid != old.st_gid)) {
      if (::fchown(fd, old.st_uid, old.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    }
  }
  if (::fchmod(fd, mode) != 0) return abandon("cannot set the permissions of " + who, errno);
  // close may report a write error of its own, so its result is checked before the rename.
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return fail("cannot write " + who, err);
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return fail("cannot replace " + who, err);
  }
  // Make the rename itself durable.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace disk

#else  // _WIN32: no links to follow, no folder lock; the same replacement by rename.

bool readBrainBytes(const std::filesystem::path& path, std::string_view name, std::string& bytes, std::string* error,
                    bool* missing) {
  if (missing) *missing = false;
  const std::string who(name);
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  // exists is false both for a missing file and for a status that could not be read, so either
  // case sets *missing.
  if (!std::filesystem::exists(status)) {
    if (missing) *missing = true;
    setError(error, "cannot open " + who);
    return false;
  }
  if (!std::filesystem::is_regular_file(status)) {
    setError(error, who + (std::filesystem::is_directory(status) ? " is a folder, not a brain"
                                                                 : " is not a regular file, not a brain"));
    return false;
  }
  if (std::filesystem::file_size(path, ec) > kMaxBrainBytes) {
    setError(error, who + " is larger than 64 MiB, too large for a brain");
    return false;
  }
  try {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      setError(error, "cannot open " + who);
      return false;
    }
    // Reads the whole stream in one pass; the size limit was checked on the size reported before
    // opening.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
      setError(error, "cannot read " + who);
      return false;
    }
  } catch (const std::bad_alloc&) {
    setError(error, "not enough memory to read " + who);
    return false;
  }
  return true;
}

namespace disk {

// On this platform the path itself is the target.
bool resolveLinks(const std::filesystem::path& path, std::string_view, std::filesystem::path& target, std::string*) {
  target = path;
  return true;
}

FolderLock::~FolderLock() = default;
// Always succeeds without locking anything.
bool FolderLock::acquire(const std::filesystem::path&, std::string_view, std::string*, int) { return true; }

bool replaceLocked(const std::filesystem::path& target, std::string_view name, std::string_view bytes,
                   std::string* error) {
  const std::string who(name);
  if (tooLargeToLoad(who, bytes, error)) return false;
  std::error_code ec;
  if (std::filesystem::exists(target, ec)) {
    auto perms = std::filesystem::status(target, ec).permissions();
    // Only the owner's write bit decides whether the file counts as write-protected.
    if ((perms & std::filesystem::perms::owner_write) == std::filesystem::perms::none) {
      setError(error, who + " is write-protected");
      return false;
    }
  }
  const std::filesystem::path temp = folderOf(target) / temporaryName(target.filename().string());
  {
    // trunc overwrites a temporary file an earlier save left with the same name.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      out.close();
      std::filesystem::remove(temp, ec);
      setError(error, "cannot write " + who);
      return false;
    }
  }
  // Replaces the existing brain with the fully written temporary file; on failure the temporary
  // file is removed.
  std::filesystem::rename(temp, target, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    setError(error, "cannot replace " + who + ": " + ec.message());
    return false;
  }
  return true;
}

}  // namespace disk

#endif

}  // namespace knowledge
