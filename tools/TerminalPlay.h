// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// One game in a terminal: the window's conversation, driven by lines of input.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>

namespace tools {

// Exit codes of a game played in the terminal.
inline constexpr int kPlayDone = 0;        // the game ended (right guess, lesson, dead end, full branch)
inline constexpr int kPlayFailed = 1;      // the brain could not be loaded, or a lesson not saved
inline constexpr int kPlayEndOfInput = 3;  // the input ended before the game did

// Plays one game over `brainFile` (a bare name, opened in `folder`) as the game
// window does, from the choice of the brain in the list to the end of the game.
// Every spoken line goes to `spoken` as one line (a line break inside it is
// written as a blank, any other control character visibly, as "\x1b"). Each
// line of `input` is one action: y/yes/n/no (any case) where the game waits
// for Yes or No, or a word or question where the word box is open: the line
// goes into the box as the game window's box takes pasted text (letters in
// capitals, as if typed; a CR inside the line is a blank), then Enter is typed.
// CRs at the end of an input line are dropped. A line the box does not take
// (only blanks and "?") is ignored with one message, and the next line goes
// into the emptied box. Prompts and messages go to `messages`. Before each
// action the virtual clock runs until no step is armed and no talk tick is
// left. `typedName` is the name as typed into the name box (turned into
// capitals; the empty name is conversation::kDefaultName). Texts are
// Windows-1252 bytes in and out; with `utf8` the input lines and `typedName`
// are read as UTF-8 (characters the code page lacks become "?") and spoken
// lines are written as UTF-8.
int playInTerminal(const std::filesystem::path& folder, const std::string& brainFile, const std::string& typedName,
                   std::istream& input, std::ostream& spoken, std::ostream& messages, bool utf8 = false);

}  // namespace tools
