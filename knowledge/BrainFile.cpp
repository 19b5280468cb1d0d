// Brain files: parsing, formatting, and the safe replacement of a file on disk.
#include "BrainFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace knowledge {
namespace {

void setError(std::string* error, std::string message) {
  if (error) *error = std::move(message);
}

// A cursor over the bytes of a brain file with the reading rules for numbers.
class Reader {
 public:
  // Holds only a view, so the bytes must outlive the Reader.
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  // End means only blanks and line breaks remained; NotNumber and OutOfRange are reported with the
  // line of the number.
  enum class Number { Ok, End, NotNumber, OutOfRange };

  // Skips blanks, CR and LF, then reads decimal digits ending at a blank, a
  // comma, CR, LF or the end of the bytes.
  Number readNumber(int& value) {
    while (pos_ < bytes_.size() && (at() == ' ' || at() == '\r' || at() == '\n')) advance();
    if (pos_ >= bytes_.size()) return Number::End;
    // Taken after the blanks are skipped, so an error names the line on which the number starts.
    numberLine_ = line_;
    bool negative = false;
    if (at() == '-' || at() == '+') {
      negative = at() == '-';
      advance();
    }
    size_t digits = 0;
    long long v = 0;
    while (pos_ < bytes_.size() && at() >= '0' && at() <= '9') {
      // Once v passes kLastIndex it stops growing, so a long run of digits cannot overflow and
      // still reports OutOfRange.
      if (v <= BrainTree::kLastIndex) v = v * 10 + (at() - '0');
      advance();
      ++digits;
    }
    if (digits == 0) return Number::NotNumber;
    // A number must end at a blank, comma, line break or the end: "12x" is NotNumber. A tab is not
    // accepted as an end.
    if (pos_ < bytes_.size() && at() != ' ' && at() != ',' && at() != '\r' && at() != '\n') {
      return Number::NotNumber;
    }
    // "-0" and "+5" are accepted; any other negative number is OutOfRange.
    if ((negative && v != 0) || v > BrainTree::kLastIndex) return Number::OutOfRange;
    value = static_cast<int>(v);
    return Number::Ok;
  }

  // The rest of the line after a record's index: one comma that ended the
  // number and the blanks after it are skipped; CR LF or LF ends the text and
  // is consumed.
  std::string readText() {
    if (pos_ < bytes_.size() && at() == ',') advance();
    while (pos_ < bytes_.size() && at() == ' ') advance();
    const size_t start = pos_;
    while (pos_ < bytes_.size() && at() != '\n') ++pos_;
    size_t end = pos_;
    // Only a CR directly before the LF is dropped: "abc\r\n" gives "abc".
    if (end > start && bytes_[end - 1] == '\r') --end;
    if (pos_ < bytes_.size()) advance();  // the LF
    return std::string(bytes_.substr(start, end - start));
  }

  size_t numberLine() const { return numberLine_; }

 private:
  char at() const { return bytes_[pos_]; }
  // Counting LFs here keeps line_ right; readText's inner loop steps pos_ itself but stops at the
  // LF and passes it with advance.
  void advance() {
    if (bytes_[pos_] == '\n') ++line_;
    ++pos_;
  }

  std::string_view bytes_;
  size_t pos_ = 0;
  // Lines count from 1.
  size_t line_ = 1;
  size_t numberLine_ = 1;
};

// what names the field being read, such as "top line" or "record index", in the message.
std::string numberError(Reader::Number result, const Reader& reader, const char* what) {
  std::ostringstream out;
  out << "line " << reader.numberLine() << ": the " << what
      << (result == Reader::Number::OutOfRange ? " is outside 0 to 100000" : " is not a number");
  return out.str();
}

}  // namespace

// Reads the top index, then records until one has an index at or above it or the bytes end.
// Records go straight into `into`, so a failure can leave it partly filled.
bool parseBrain(std::string_view bytes, BrainTree& into, std::string* error) {
  Reader reader(bytes);
  int top = 0;
  Reader::Number result = reader.readNumber(top);
  if (result == Reader::Number::End) {
    setError(error, "the file is empty");
    return false;
  }
  if (result != Reader::Number::Ok) {
    setError(error, numberError(result, reader, "top line"));
    return false;
  }
  into.setTopIndex(top);
  // With a top index of 0 nothing after the top line is read.
  if (top == 0) return true;
  for (;;) {
    int index = 0;
    result = reader.readNumber(index);
    // Ending before a record reaches the top index is accepted, and the records read so far are
    // kept.
    if (result == Reader::Number::End) return true;  // keeps what was read
    if (result != Reader::Number::Ok) {
      setError(error, numberError(result, reader, "record index"));
      return false;
    }
    into.setText(index, reader.readText());
    // With top 3, a record at index 3 ends the parse; any lines after it are ignored.
    if (index >= top) return true;
  }
}

std::string formatTopLine(int topIndex) {
  // A top index of 5 gives " 5 \r\n".
  return " " + std::to_string(topIndex) + " \r\n";
}

std::string formatRecord(int index, std::string_view text) {
  std::string line = " " + std::to_string(index);
  // The index is padded to 14 columns: index 7 becomes " 7" and 12 blanks, so texts line up. A
  // longer index gets no padding.
  if (line.size() < 14) line.append(14 - line.size(), ' ');
  const size_t start = line.size();
  line += text;
  // A line break inside the text would split the record on reading, so each CR and LF becomes a
  // blank.
  for (size_t i = start; i < line.size(); ++i) {
    if (line[i] == '\r' || line[i] == '\n') line[i] = ' ';
  }
  line += "\r\n";
  return line;
}

std::string formatBrain(const BrainTree& tree) {
  std::string out = formatTopLine(tree.topIndex());
  for (int i = 1; i <= tree.topIndex(); ++i) {
    const std::string& text = tree.textAt(i);
    // Empty texts write no record.
    if (!text.empty()) out += formatRecord(i, text);
  }
  return out;
}

#ifdef _WIN32

bool replaceFile(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
    auto perms = std::filesystem::status(path, ec).permissions();
    if ((perms & std::filesystem::perms::owner_write) == std::filesystem::perms::none) {
      setError(error, path.filename().string() + " is write-protected");
      return false;
    }
  }
  std::filesystem::path temp = path;
  // The temporary file is the brain's path with ".saving" added, so it sits in the same folder as
  // the brain.
  temp += ".saving";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      out.close();
      std::filesystem::remove(temp, ec);
      setError(error, "cannot write " + temp.filename().string());
      return false;
    }
  }
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    setError(error, "cannot replace " + path.filename().string() + ": " + ec.message());
    return false;
  }
  return true;
}

#else

bool replaceFile(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
  const std::string name = path.filename().string();
  auto fail = [&](const std::string& what, int err) {
    setError(error, what + ": " + std::strerror(err));
    return false;
  };

  struct stat old {};
  mode_t mode;
  if (::stat(path.c_str(), &old) == 0) {
    // Root may write anything; a file without any write permission bit is
    // still the player's way of protecting a brain.
    if (::access(path.c_str(), W_OK) != 0 || (old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
      setError(error, name + " is write-protected");
      return false;
    }
    mode = old.st_mode & 07777;
  } else {
    if (errno != ENOENT) return fail("cannot read " + name, errno);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }

  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  // mkstemp replaces the X's in place and creates the file exclusively; temp.data() is writable,
  // which mkstemp needs.
  std::string temp = (folder / ("." + name + ".XXXXXX")).string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return fail("cannot write in the folder of " + name, errno);

  auto abandon = [&](const std::string& what, int err) {
    ::close(fd);
    ::unlink(temp.c_str());
    return fail(what, err);
  };
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return abandon("cannot write " + name, errno);
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) return abandon("cannot write " + name, errno);
  // The new file gets the old file's permission bits, or 0666 less the umask for a new brain.
  if (::fchmod(fd, mode) != 0) return abandon("cannot set the permissions of " + name, errno);
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return fail("cannot write " + name, err);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return fail("cannot replace " + name, err);
  }
  // Make the rename itself durable.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

#endif

BrainFile::BrainFile(BrainTree& tree, std::filesystem::path folder)
    : tree_(tree), folder_(std::move(folder)) {}

// Drops the last four characters whatever they are: "Animal.brn" gives "Animal"; a name of four
// characters or fewer gives an empty name.
std::string BrainFile::nameOf(std::string_view brainFile) {
  return brainFile.size() <= 4 ? std::string() : std::string(brainFile.substr(0, brainFile.size() - 4));
}

// Reads the whole file and parses it into a separate tree; only a successful parse replaces the
// current brain and its file name, so a failure leaves the loaded brain as it was.
bool BrainFile::loadBrain(const std::string& brainFile, std::string* error) {
  const std::filesystem::path file = folder_ / brainFile;
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) {
    setError(error, brainFile + " is a folder, not a brain");
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    setError(error, "cannot open " + brainFile + ": " + std::strerror(errno));
    return false;
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    setError(error, "cannot read " + brainFile);
    return false;
  }

  BrainTree fresh;
  const std::string name = nameOf(brainFile);
  fresh.setPrompt(name);
  std::string why;
  if (!parseBrain(bytes, fresh, &why)) {
    setError(error, brainFile + ": " + why);
    return false;
  }
  fresh.resetToPrompt();
  // Swapping keeps tree_ the same object, so code that holds a reference to it sees the new brain.
  tree_.swap(fresh);
  brainFile_ = brainFile;
  brainName_ = name;
  return true;
}

// Saving needs a brain that loaded successfully, since brainFile_ is set only then; the tree is
// formatted whole and passed to replaceFile.
bool BrainFile::saveBrain(std::string* error) {
  if (brainFile_.empty()) {
    setError(error, "no brain is loaded");
    return false;
  }
  return replaceFile(path(), formatBrain(tree_), error);
}

}  // namespace knowledge
