// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The reading rules of brain files, one number or record text at a time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace knowledge {

// A cursor over the bytes of a brain file. The game's loader and the brain
// authors' checker read with it, so both see a file the same way.
class BrainReader {
 public:
  explicit BrainReader(std::string_view bytes) : bytes_(bytes) {}

  enum class Number { Ok, End, NotNumber, OutOfRange };

  // Skips blanks, CR and LF, then reads decimal digits ending at a blank, a
  // comma, CR, LF or the end of the bytes. Numbers outside 0..100000 are
  // OutOfRange; End means only blanks and line ends were left.
  Number readNumber(int& value);

  // The rest of the line after a record's index: one comma that ended the
  // number and the blanks after it are skipped; CR LF, LF or a lone CR ends the
  // text and is consumed (so a text never holds CR or LF).
  std::string readText();

  // What is wrong with a number that did not read Ok, for a message:
  // "the <what> is not a number" or "the <what> is outside 0 to 100000".
  static std::string problem(Number result, std::string_view what);

  std::string_view bytes() const { return bytes_; }
  std::size_t position() const { return pos_; }
  // Lines are ended by CR LF, LF or a lone CR.
  std::size_t line() const { return line_; }                        // 1-based, at position()
  std::size_t numberLine() const { return numberLine_; }            // where the last number started
  std::size_t numberLineStart() const { return numberLineStart_; }  // offset of that line

 private:
  char at() const { return bytes_[pos_]; }
  void advance();

  std::string_view bytes_;
  std::size_t pos_ = 0;
  std::size_t line_ = 1;
  std::size_t lineStart_ = 0;
  std::size_t numberLine_ = 1;
  std::size_t numberLineStart_ = 0;
};

}  // namespace knowledge
