// The reading rules of brain files.
#include "BrainReader.h"

#include "BrainTree.h"

namespace knowledge {

void BrainReader::advance() {
  if (bytes_[pos_] == '\n') {
    ++line_;
    lineStart_ = pos_ + 1;
  }
  ++pos_;
}

BrainReader::Number BrainReader::readNumber(int& value) {
  while (pos_ < bytes_.size() && (at() == ' ' || at() == '\r' || at() == '\n')) advance();
  if (pos_ >= bytes_.size()) return Number::End;
  numberLine_ = line_;
  numberLineStart_ = lineStart_;
  bool negative = false;
  if (at() == '-' || at() == '+') {
    negative = at() == '-';
    advance();
  }
  std::size_t digits = 0;
  long long v = 0;
  while (pos_ < bytes_.size() && at() >= '0' && at() <= '9') {
    if (v <= BrainTree::kLastIndex) v = v * 10 + (at() - '0');
    advance();
    ++digits;
  }
  if (digits == 0) return Number::NotNumber;
  if (pos_ < bytes_.size() && at() != ' ' && at() != ',' && at() != '\r' && at() != '\n') {
    return Number::NotNumber;
  }
  if ((negative && v != 0) || v > BrainTree::kLastIndex) return Number::OutOfRange;
  value = static_cast<int>(v);
  return Number::Ok;
}

std::string BrainReader::readText() {
  if (pos_ < bytes_.size() && at() == ',') advance();
  while (pos_ < bytes_.size() && at() == ' ') advance();
  const std::size_t start = pos_;
  while (pos_ < bytes_.size() && at() != '\n') ++pos_;
  std::size_t end = pos_;
  if (end > start && bytes_[end - 1] == '\r') --end;
  if (pos_ < bytes_.size()) advance();  // the LF
  return std::string(bytes_.substr(start, end - start));
}

std::string BrainReader::problem(Number result, std::string_view what) {
  std::string message = "the ";
  message += what;
  message += result == Number::OutOfRange ? " is outside 0 to 100000" : " is not a number";
  return message;
}

}  // namespace knowledge
