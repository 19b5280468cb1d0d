// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// One game in a terminal, on the same conversation as the game window.
#include "tools/TerminalPlay.h"

#include <istream>
#include <ostream>

#include "knowledge/BrainFile.h"
#include "knowledge/BrainTree.h"
#include "conversation/Conversation.h"
#include "knowledge/Cp1252.h"
#include "conversation/RecordingWindow.h"
#include "conversation/WindowTimers.h"

namespace tools {

using conversation::Control;
using conversation::Stage;

namespace {

std::string lowerTrimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// One input line, without the CRs at its end (CR LF, or a CR CR LF left by a
// second conversion), in Windows-1252.
bool readLine(std::istream& input, std::string& line, bool utf8) {
  if (!std::getline(input, line)) return false;
  while (!line.empty() && line.back() == '\r') line.pop_back();
  if (utf8) line = knowledge::typedToCp1252(line);
  return true;
}

// A line as the word box holds it after a paste: every character as if typed
// (a NUL is a key that adds nothing), in capitals by the code page's rule. A
// CR is a blank here, not a second Enter.
std::string asPasted(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  for (const char c : line) {
    if (c == '\0') continue;
    out += c == '\r' ? ' ' : static_cast<char>(knowledge::upperCp1252(static_cast<unsigned char>(c)));
  }
  return out;
}

// A spoken line as one output line: a line break is a blank, any other control
// character is written visibly.
std::string outputLine(std::string line, bool utf8) {
  for (char& c : line) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  line = knowledge::showControls(line);
  if (utf8) line = knowledge::cp1252ToUtf8(line);
  line += '\n';
  return line;
}

}  // namespace

int playInTerminal(const std::filesystem::path& folder, const std::string& brainFile, const std::string& typedName,
                   std::istream& input, std::ostream& spoken, std::ostream& messages, bool utf8) {
  conversation::RecordingWindow window;
  // The game screen as the greeting leaves it; the greeting itself is not
  // played: the terminal starts at the brain's prompt.
  window.presetAfterGreeting();

  knowledge::BrainTree tree;
  knowledge::BrainFile file(tree, folder);
  conversation::Conversation conv(window, tree, file);
  const std::string name = utf8 ? knowledge::typedToCp1252(typedName) : typedName;
  conv.setPlayerName(conversation::Conversation::nameFor(knowledge::upperCp1252(name)));
  conversation::WindowTimers clock(window, conv);

  std::size_t printed = 0;
  auto settle = [&] {
    clock.runUntilIdle();
    const auto& lines = window.spoken();
    for (; printed < lines.size(); ++printed) spoken << outputLine(lines[printed], utf8);
    spoken.flush();
  };

  conversation::chooseBrain(conv, window, brainFile);
  std::string line;
  for (;;) {
    settle();
    if (window.isVisible(Control::brainBox)) break;  // the game is over

    if (window.isVisible(Control::InputWord) && window.isEnabled(Control::InputWord)) {
      messages << (conv.stage() == Stage::Compare ? "your question: " : "your word: ") << std::flush;
      if (!readLine(input, line, utf8)) {
        messages << "\nzarvo-brain: the input ended before the game did\n";
        return kPlayEndOfInput;
      }
      const bool question = conv.stage() == Stage::Compare;
      const std::string taken = asPasted(line);
      if (window.text(Control::InputWord).size() + taken.size() > conversation::kMaxTypedChars) {
        messages << "zarvo-brain: not taken: a " << (question ? "question" : "word") << " holds at most "
                 << conversation::kMaxTypedChars << " characters\n";
        continue;
      }
      // Typed key by key, a line would cost time in the square of its length:
      // at every key the conversation keeps a copy of the whole box.
      window.setTextByBox(Control::InputWord, window.text(Control::InputWord) + taken);
      conversation::typeKey(conv, window, 13);
      // Enter not taken: the game emptied the box and waits for another line.
      if (window.interval(question ? conversation::Timer::Compare : conversation::Timer::NewClue) == 0) {
        messages << "zarvo-brain: not taken: a " << (question ? "question" : "word")
                 << " needs more than blanks and \"?\"\n";
      }
      continue;
    }

    const bool yesNo = window.isVisible(Control::Yes) && window.isEnabled(Control::Yes) &&
                       window.isVisible(Control::No) && window.isEnabled(Control::No);
    if (!yesNo) {
      messages << "zarvo-brain: the game waits for nothing the terminal can give (stage \""
               << conversation::nameOf(conv.stage()) << "\")\n";
      return kPlayFailed;
    }
    messages << "yes or no? " << std::flush;
    if (!readLine(input, line, utf8)) {
      messages << "\nzarvo-brain: the input ended before the game did\n";
      return kPlayEndOfInput;
    }
    const std::string answer = lowerTrimmed(line);
    if (answer == "y" || answer == "yes") {
      conversation::click(conv, window, Control::Yes);
    } else if (answer == "n" || answer == "no") {
      conversation::click(conv, window, Control::No);
    } else {
      messages << "zarvo-brain: answer y, yes, n or no\n";
    }
  }

  if (!conv.lastError().empty()) {
    // The game names files by their bare name; say which folder it worked in.
    messages << "zarvo-brain: "
             << knowledge::showControls((folder == "." ? std::string() : "in " + folder.string() + ": ") +
                                        conv.lastError())
             << "\n";
    return kPlayFailed;
  }
  return kPlayDone;
}

}  // namespace tools
