// The record-by-record scan of a brain file (the game's reading rules, with line numbers).
#include "BrainScan.h"

#include "BrainTree.h"

namespace tools {
namespace {

class Cursor {
 public:
  explicit Cursor(std::string_view bytes) : bytes_(bytes) {}

  enum class Number { Ok, End, NotNumber, OutOfRange };

  Number readNumber(int& value) {
    while (more() && (at() == ' ' || at() == '\r' || at() == '\n')) advance();
    if (!more()) return Number::End;
    numberLine_ = line_;
    numberLineStart_ = lineStart_;
    bool negative = false;
    if (at() == '-' || at() == '+') {
      negative = at() == '-';
      advance();
    }
    std::size_t digits = 0;
    long long v = 0;
    while (more() && at() >= '0' && at() <= '9') {
      if (v <= knowledge::BrainTree::kLastIndex) v = v * 10 + (at() - '0');
      advance();
      ++digits;
    }
    if (digits == 0) return Number::NotNumber;
    if (more() && at() != ' ' && at() != ',' && at() != '\r' && at() != '\n') return Number::NotNumber;
    if ((negative && v != 0) || v > knowledge::BrainTree::kLastIndex) return Number::OutOfRange;
    value = static_cast<int>(v);
    return Number::Ok;
  }

  std::string readText() {
    if (more() && at() == ',') advance();
    while (more() && at() == ' ') advance();
    const std::size_t start = pos_;
    while (more() && at() != '\n') ++pos_;
    std::size_t end = pos_;
    if (end > start && bytes_[end - 1] == '\r') --end;
    if (more()) advance();
    return std::string(bytes_.substr(start, end - start));
  }

  // The line on which the last number started, without its CR LF.
  std::string numberLineText() const {
    std::size_t end = numberLineStart_;
    while (end < bytes_.size() && bytes_[end] != '\n') ++end;
    if (end > numberLineStart_ && bytes_[end - 1] == '\r') --end;
    return std::string(bytes_.substr(numberLineStart_, end - numberLineStart_));
  }

  // Counts the remaining lines that hold anything but blanks, CR and LF.
  void countRest(BrainScan& scan) {
    // Finish the current line first: its rest belongs to the last record.
    bool lineHasContent = false;
    std::size_t line = line_;
    for (std::size_t i = pos_; i <= bytes_.size(); ++i) {
      const bool end = i == bytes_.size() || bytes_[i] == '\n';
      if (end) {
        if (lineHasContent) {
          if (scan.ignoredLines == 0) scan.ignoredFirstLine = line;
          scan.ignoredLastLine = line;
          ++scan.ignoredLines;
        }
        lineHasContent = false;
        ++line;
      } else if (bytes_[i] != ' ' && bytes_[i] != '\r') {
        lineHasContent = true;
      }
    }
  }

  std::size_t numberLine() const { return numberLine_; }

 private:
  bool more() const { return pos_ < bytes_.size(); }
  char at() const { return bytes_[pos_]; }
  void advance() {
    if (bytes_[pos_] == '\n') {
      ++line_;
      lineStart_ = pos_ + 1;
    }
    ++pos_;
  }

  std::string_view bytes_;
  std::size_t pos_ = 0;
  std::size_t line_ = 1;
  std::size_t lineStart_ = 0;
  std::size_t numberLine_ = 1;
  std::size_t numberLineStart_ = 0;
};

std::string numberError(Cursor::Number result, const char* what) {
  return std::string("the ") + what +
         (result == Cursor::Number::OutOfRange ? " is outside 0 to 100000" : " is not a number");
}

}  // namespace

BrainScan scanBrain(std::string_view bytes) {
  BrainScan scan;
  Cursor cursor(bytes);
  int top = 0;
  Cursor::Number result = cursor.readNumber(top);
  if (result == Cursor::Number::End) {
    scan.error = "the file is empty";
    scan.errorLine = 1;
    return scan;
  }
  scan.topRaw = cursor.numberLineText();
  if (result != Cursor::Number::Ok) {
    scan.error = numberError(result, "top line");
    scan.errorLine = cursor.numberLine();
    return scan;
  }
  scan.top = top;
  scan.ok = true;
  if (top > 0) {
    for (;;) {
      int index = 0;
      result = cursor.readNumber(index);
      if (result == Cursor::Number::End) return scan;
      if (result != Cursor::Number::Ok) {
        scan.ok = false;
        scan.error = numberError(result, "record index");
        scan.errorLine = cursor.numberLine();
        return scan;
      }
      ScannedRecord record;
      record.line = cursor.numberLine();
      record.index = index;
      record.raw = cursor.numberLineText();
      record.text = cursor.readText();
      scan.records.push_back(std::move(record));
      if (index >= top) {
        scan.stopped = true;
        break;
      }
    }
  }
  cursor.countRest(scan);
  return scan;
}

}  // namespace tools
