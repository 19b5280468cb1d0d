// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The reading rules of brain files.
#include "knowledge/BrainReader.h"

#include "knowledge/BrainTree.h"

namespace knowledge {

// LF, CR LF and a lone CR each end one line: the CR of a CR LF pair is not
// counted, its LF is.
void BrainReader::advance() {
  const char c = bytes_[pos_++];
  if (c == '\n' || (c == '\r' && (pos_ >= bytes_.size() || bytes_[pos_] != '\n'))) {
    ++line_;
    lineStart_ = pos_;
  }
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
  while (pos_ < bytes_.size() && at() != '\n' && at() != '\r') ++pos_;
  const std::size_t end = pos_;
  // The line end: CR LF, LF or a lone CR.
  if (pos_ < bytes_.size()) {
    const bool cr = at() == '\r';
    advance();
    if (cr && pos_ < bytes_.size() && at() == '\n') advance();
  }
  return std::string(bytes_.substr(start, end - start));
}

std::string BrainReader::problem(Number result, std::string_view what) {
  std::string message = "the ";
  message += what;
  message += result == Number::OutOfRange ? " is outside 0 to 100000" : " is not a number";
  return message;
}

}  // namespace knowledge
