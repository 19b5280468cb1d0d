// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Words of a spoken text.
#include "platform/SpeechText.h"

namespace platform {

std::vector<WordSpan> splitWords(const QString& text) {
  std::vector<WordSpan> words;
  const int n = static_cast<int>(text.size());
  int i = 0;
  while (i < n) {
    while (i < n && text[i].isSpace()) ++i;
    if (i == n) break;
    const int start = i;
    while (i < n && !text[i].isSpace()) ++i;
    int a = start, b = i;
    while (a < b && text[a].isPunct()) ++a;
    while (b > a && text[b - 1].isPunct()) --b;
    if (a == b) {  // punctuation only: keep it whole
      a = start;
      b = i;
    }
    words.push_back({a, b - a, i});
  }
  return words;
}

int wordAtOrAfter(const std::vector<WordSpan>& words, int position) {
  for (std::size_t k = 0; k < words.size(); ++k) {
    if (words[k].end > position) return static_cast<int>(k);
  }
  return -1;
}

}  // namespace platform
