// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Windows-1252 text rules: upper case and conversion to and from Unicode.
#include "knowledge/Cp1252.h"

#include <algorithm>
#include <iterator>

namespace knowledge {
namespace {

// 0x80..0x9F; the rest of the code page is Latin-1.
// clang-format off
constexpr char32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
// clang-format on

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

struct Fold {
  char32_t letter;
  char32_t base;  // the first code point of its canonical decomposition
};
constexpr Fold kFolds[] = {
#include "knowledge/FoldTable.inc"  // generated at build time
};

// Letters whose base letter Unicode does not decompose to.
// clang-format off
constexpr Fold kStrokes[] = {
    {0x0110, 'D'}, {0x0111, 'd'}, {0x0126, 'H'}, {0x0127, 'h'}, {0x0131, 'i'},
    {0x0141, 'L'}, {0x0142, 'l'}, {0x0166, 'T'}, {0x0167, 't'},
};
// clang-format on

// Decodes one UTF-8 character at `i`, moving past it; false (moving one byte)
// for a byte that starts no valid character.
bool nextCodePoint(std::string_view utf8, size_t& i, char32_t& cp) {
  unsigned char lead = static_cast<unsigned char>(utf8[i]);
  int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
  cp = extra == 0 ? lead : extra == 1 ? (lead & 0x1F) : extra == 2 ? (lead & 0x0F) : (lead & 0x07);
  bool ok = extra >= 0 && i + extra < utf8.size() + (extra == 0 ? 1 : 0);
  for (int k = 1; ok && k <= extra; ++k) {
    unsigned char cont = static_cast<unsigned char>(utf8[i + k]);
    if ((cont & 0xC0) != 0x80)
      ok = false;
    else
      cp = (cp << 6) | (cont & 0x3F);
  }
  i += ok ? extra + 1 : 1;
  return ok;
}

}  // namespace

unsigned char foldToCp1252(char32_t cp) {
  // A decomposition's base may itself decompose (ǘ -> ü -> u): follow it until
  // the code page has the letter. Every step goes to a different code point,
  // and the chains are short; the bound is only a guard.
  for (int step = 0; step < 8; ++step) {
    const int b = codePointToCp1252(cp);
    if (b >= 0) return static_cast<unsigned char>(b);
    const auto at = std::lower_bound(std::begin(kFolds), std::end(kFolds), cp,
                                     [](const Fold& f, char32_t c) { return f.letter < c; });
    if (at == std::end(kFolds) || at->letter != cp) break;
    cp = at->base;
  }
  for (const Fold& f : kStrokes) {
    if (f.letter == cp) return static_cast<unsigned char>(f.base);
  }
  return '?';
}

std::string typedToCp1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  char32_t cp = 0;
  while (i < utf8.size()) out += static_cast<char>(nextCodePoint(utf8, i, cp) ? foldToCp1252(cp) : '?');
  return out;
}

unsigned char upperCp1252(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
  switch (c) {
    case 0x9A: return 0x8A;  // š -> Š
    case 0x9C: return 0x8C;  // œ -> Œ
    case 0x9E: return 0x8E;  // ž -> Ž
    case 0xFF: return 0x9F;  // ÿ -> Ÿ
    default: return c;
  }
}

std::string upperCp1252(std::string_view text) {
  std::string out(text);
  for (char& ch : out) ch = static_cast<char>(upperCp1252(static_cast<unsigned char>(ch)));
  return out;
}

char32_t cp1252ToCodePoint(unsigned char c) { return (c >= 0x80 && c <= 0x9F) ? kHigh[c - 0x80] : c; }

int codePointToCp1252(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (int i = 0; i < 32; ++i) {
    if (kHigh[i] == cp) return 0x80 + i;
  }
  return -1;
}

std::string cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (char ch : bytes) appendUtf8(out, cp1252ToCodePoint(static_cast<unsigned char>(ch)));
  return out;
}

std::string utf8ToCp1252(std::string_view utf8, char replacement) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  char32_t cp = 0;
  while (i < utf8.size()) {
    const int b = nextCodePoint(utf8, i, cp) ? codePointToCp1252(cp) : -1;
    out += b < 0 ? replacement : static_cast<char>(b);
  }
  return out;
}

bool isUtf8(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    // Continuation bytes that follow, the lead's own bits, and the smallest
    // code point that needs this many bytes.
    const int extra = (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : 0;
    if (extra == 0) return false;
    char32_t cp = lead & (0x3F >> extra);
    const char32_t least = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
    if (bytes.size() - i <= static_cast<size_t>(extra)) return false;
    for (int k = 1; k <= extra; ++k) {
      const auto cont = static_cast<unsigned char>(bytes[i + k]);
      if ((cont & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cont & 0x3F);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

std::string fileNameToCp1252(std::string_view name) {
  return isUtf8(name) ? utf8ToCp1252(name, '?') : std::string(name);
}

bool isControlCp1252(unsigned char c) {
  if (c < 0x20 || c == 0x7F) return true;
  if (c < 0x80 || c > 0x9F) return false;
  const char32_t cp = kHigh[c - 0x80];
  return cp >= 0x80 && cp <= 0x9F;
}

bool hasControlCp1252(std::string_view text) {
  for (char c : text) {
    if (isControlCp1252(static_cast<unsigned char>(c))) return true;
  }
  return false;
}

std::string showControls(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (!isControlCp1252(c)) {
      out += ch;
      continue;
    }
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 0xF];
  }
  return out;
}

std::string blankControls(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (isControlCp1252(static_cast<unsigned char>(c))) c = ' ';
  }
  return out;
}

}  // namespace knowledge
