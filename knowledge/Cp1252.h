// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Windows-1252 text rules: the code page of brain files and typed text.
#pragma once

#include <string>
#include <string_view>

namespace knowledge {

// The upper-case rule of the code page: every small letter whose capital is in
// Windows-1252 becomes that capital (a-z, à-þ except ÷, š, œ, ž, and ÿ to Ÿ).
// Everything else (µ, ß, ƒ, ª, º, digits, punctuation, control codes) stays.
unsigned char upperCp1252(unsigned char c);
std::string upperCp1252(std::string_view text);

// Unicode code point of a Windows-1252 byte. The five bytes the code page leaves
// undefined (81, 8D, 8F, 90, 9D) map to the C1 controls of the same value.
char32_t cp1252ToCodePoint(unsigned char c);

// The Windows-1252 byte for a code point, or -1 where the code page has none.
int codePointToCp1252(char32_t cp);

// The Windows-1252 byte for a typed character: its own byte where the code
// page has one; else, for a letter, the letter that Unicode's canonical
// decomposition gives without its combining marks (ź -> z, ő -> o, ǘ -> ü);
// else the base letter of a few letters without a decomposition (ł -> l,
// Ł -> L, đ -> d, Đ -> D, ħ -> h, Ħ -> H, ŧ -> t, Ŧ -> T, ı -> i); else "?".
// Nothing is dropped. The decompositions come from a table generated at build
// time from Unicode's data.
unsigned char foldToCp1252(char32_t cp);

// Typed or pasted UTF-8 in Windows-1252, each character by foldToCp1252
// (invalid sequences count as one unknown character each, a "?").
std::string typedToCp1252(std::string_view utf8);

std::string cp1252ToUtf8(std::string_view bytes);

// Decodes UTF-8 (invalid sequences count as one unknown character each) and
// encodes in Windows-1252; characters the code page lacks become `replacement`.
std::string utf8ToCp1252(std::string_view utf8, char replacement = '?');

// Well-formed UTF-8: no stray or missing continuation bytes, no overlong forms,
// no surrogates, nothing above U+10FFFF.
bool isUtf8(std::string_view bytes);

// A file name as the game shows and says it: its UTF-8 in Windows-1252 ("?" for
// what the code page lacks); a name that is not UTF-8 is taken byte for byte.
std::string fileNameToCp1252(std::string_view name);

// A control character of the code page: a C0 control (tab, CR and LF among
// them), DEL, or one of the five bytes the code page leaves undefined, which
// stand for C1 controls (cp1252ToCodePoint). A brain from anywhere may hold them.
bool isControlCp1252(unsigned char c);
bool hasControlCp1252(std::string_view text);

// `text` for a terminal: every control character written as "\x" and two
// lower-case hex digits (ESC is "\x1b"), every other byte as it is.
std::string showControls(std::string_view text);

// `text` as the game shows and says it: every control character a blank.
std::string blankControls(std::string_view text);

}  // namespace knowledge
