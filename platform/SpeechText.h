// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Words of a spoken text, as the word balloon shows them.
#pragma once

#include <QString>
#include <vector>

namespace platform {

// A word: `position` and `length` in QString indices, without the punctuation
// that clings to its ends ("Well," is "Well"). `end` is where the whole
// blank-separated chunk ends, punctuation included.
struct WordSpan {
  int position = 0;
  int length = 0;
  int end = 0;
};

// The blank-separated words of `text`, in order.
std::vector<WordSpan> splitWords(const QString& text);

// The index of the word that holds `position`, or else of the first word after
// it; -1 when none is left. The speech engine names words by where they start
// in the text, and may name a spot inside a word or in the blank before one.
int wordAtOrAfter(const std::vector<WordSpan>& words, int position);

}  // namespace platform
