// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Brain outlines: writing a node table as an indented outline and reading it back.
#include "tools/BrainOutline.h"

#include <algorithm>
#include <charconv>

#include "knowledge/Cp1252.h"

namespace tools {

using knowledge::BrainTree;
using knowledge::NodeKind;

namespace {

constexpr int kLast = BrainTree::kLastIndex;

// has[i]: cell i or a cell below it holds a text.
std::vector<char> textBelow(const BrainTree& tree) {
  // Filled from the last cell down so 2i and 2i+1 are known before i; has[i] is true when cell i
  // or any cell under it holds text.
  std::vector<char> has(kLast + 1, 0);
  for (int i = kLast; i >= 1; --i) {
    bool any = !tree.textAt(i).empty();
    if (!any && 2 * i <= kLast) any = has[2 * i] || (2 * i + 1 <= kLast && has[2 * i + 1]);
    has[i] = any;
  }
  return has;
}

// Writes one line of two blanks per level, the label, a colon and any text, then the Yes side
// before the No side, which is the order parseOutline reads back. A question always shows both
// sides, even empty ones; other cells show a side only when text lies below it.
void writeNode(const BrainTree& tree, const std::vector<char>& has, int index, int level, std::string_view label,
               std::string& out) {
  out.append(static_cast<std::size_t>(2 * level), ' ');
  out += label;
  out += ':';
  const std::string& text = tree.textAt(index);
  if (!text.empty()) {
    out += ' ';
    out += text;
  }
  out += '\n';
  const bool question = tree.kindAt(index) == NodeKind::Question;
  const int yes = 2 * index + 1;
  const int no = 2 * index;
  if (yes <= kLast && (has[yes] || question)) writeNode(tree, has, yes, level + 1, "yes", out);
  if (no <= kLast && (has[no] || question)) writeNode(tree, has, no, level + 1, "no", out);
}

// Returns 0 when every cell is empty.
int highestText(const BrainTree& tree) {
  for (int i = kLast; i >= 1; --i) {
    if (!tree.textAt(i).empty()) return i;
  }
  return 0;
}

}  // namespace

std::string formatOutline(const BrainTree& tree) {
  std::string out;
  const std::vector<char> has = textBelow(tree);
  // parseOutline takes the highest text cell as the top when no 'top' line is given. So the line
  // is needed only when they differ, or when there is no root to print. For example, texts up to 5
  // with top 9 writes "top 9".
  if (tree.topIndex() != highestText(tree) || !has[1]) {
    out += "top " + std::to_string(tree.topIndex()) + "\n";
  }
  if (has[1]) writeNode(tree, has, 1, 0, "root", out);
  return out;
}

OutlineResult parseOutline(std::string_view bytes, BrainTree& into) {
  OutlineResult result;
  // Returns a copy of the failed result, so each caller can return it at once.
  auto fail = [&](std::size_t line, std::string message) {
    result.ok = false;
    result.errorLine = line;
    result.error = std::move(message);
    return result;
  };

  // path[level] = node index of the last line seen at that level.
  std::vector<int> path;
  // Lines count from 1, so 0 here means the node has not been given yet.
  std::vector<std::size_t> lineOf(kLast + 1, 0);  // where each node was given
  bool haveTop = false;
  int top = 0;
  std::size_t topLine = 0;
  int highest = 0;
  std::size_t highestLine = 0;

  std::size_t lineNo = 0;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    ++lineNo;
    std::size_t end = bytes.find('\n', pos);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(pos, end - pos);
    // Past the last newline, pos goes beyond the end and the loop stops, so a trailing newline
    // adds no empty line.
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    const std::size_t first = line.find_first_not_of(" \t");
    // Blank and '#' lines are skipped before the indentation is checked, so their tabs never
    // count.
    if (first == std::string_view::npos || line[first] == '#') continue;
    // Only tabs in the leading blanks are refused; a tab inside the text is kept.
    const std::size_t tab = line.substr(0, first).find('\t');
    if (tab != std::string_view::npos) {
      return fail(lineNo, "a tab in the indentation: indent with two blanks for each level");
    }
    std::string_view rest = line.substr(first);

    if (rest.starts_with("top ") || rest == "top") {
      if (first != 0) return fail(lineNo, "'top' must not be indented");
      if (haveTop) return fail(lineNo, "a second 'top' line (the first is line " + std::to_string(topLine) + ")");
      if (!path.empty()) return fail(lineNo, "'top' must come before the root");
      // The bare "top" line leaves an empty number, which the check below refuses.
      std::string_view number = rest.substr(std::min<std::size_t>(4, rest.size()));
      while (!number.empty() && number.back() == ' ') number.remove_suffix(1);
      long long value = -1;
      auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
      // from_chars takes no blanks or sign, so "top  5" with two blanks fails. Only trailing
      // blanks were trimmed.
      if (number.empty() || ec != std::errc() || ptr != number.data() + number.size() || value < 0 || value > kLast) {
        return fail(lineNo, "'top' needs a whole number from 0 to 100000");
      }
      haveTop = true;
      top = static_cast<int>(value);
      topLine = lineNo;
      continue;
    }

    if (rest.starts_with("aka:")) {
      // Other names of the word on the last node line, one level deeper than it.
      if (path.empty()) return fail(lineNo, "'aka:' needs a word above it");
      // The names attach to the node of the last node line, whatever its level.
      const int word = path.back();
      const std::string& wordText = into.textAt(word);
      // path holds one entry per level down to the last node, so one level deeper is 2 *
      // path.size() blanks. A word at level 2 needs "aka:" at 6 blanks.
      if (first != 2 * path.size()) {
        return fail(lineNo, "indent 'aka:' one level deeper than the word it names (line " +
                                std::to_string(lineOf[static_cast<std::size_t>(word)]) + ")");
      }
      if (wordText.empty() || wordText.back() == '?' || wordText == "***") {
        return fail(lineNo, "'aka:' must follow a word: it gives the word's other names");
      }
      if (result.otherNames.count(word)) return fail(lineNo, "a second 'aka:' line for one word");
      std::vector<std::string> names;
      // Splits on commas and trims blanks around each name. "aka:" with nothing after it, or
      // "a,,b", yields an empty name and fails.
      std::string_view list = rest.substr(4);
      while (true) {
        const std::size_t comma = list.find(',');
        std::string_view name = list.substr(0, comma);
        while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        if (name.empty()) return fail(lineNo, "'aka:' needs names, parted by commas, none of them empty");
        names.emplace_back(name);
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
      }
      result.otherNames[word] = std::move(names);
      continue;
    }

    const std::size_t colon = rest.find(':');
    const std::string_view label = colon == std::string_view::npos ? rest : rest.substr(0, colon);
    if (colon == std::string_view::npos || (label != "root" && label != "yes" && label != "no")) {
      return fail(lineNo, "not a node: a node line is 'root:', 'yes:' or 'no:' and its text");
    }
    std::string_view textPart = rest.substr(colon + 1);
    std::string text;
    if (!textPart.empty()) {
      // Exactly one blank after the colon; "yes:" with nothing after it gives an empty text.
      if (textPart.front() != ' ') return fail(lineNo, "put one blank between the colon and the text");
      textPart.remove_prefix(1);
      if (!textPart.empty() && textPart.front() == ' ') {
        return fail(lineNo, "the text begins with a blank, which a brain file cannot keep");
      }
      if (textPart.find('\r') != std::string_view::npos) {
        return fail(lineNo, "the text holds a CR byte, which a brain file cannot keep");
      }
      text = std::string(textPart);
    }

    if (first % 2 != 0) return fail(lineNo, "the indentation is not a multiple of two blanks");
    const std::size_t level = first / 2;
    int index = 0;
    if (label == "root") {
      if (level != 0) return fail(lineNo, "the root must not be indented");
      if (!path.empty()) return fail(lineNo, "a second root (the first is line " + std::to_string(lineOf[1]) + ")");
      index = 1;
    } else {
      if (level == 0) {
        return fail(lineNo, std::string("'") + std::string(label) +
                                "' needs a node above it: indent it two blanks more than its parent");
      }
      if (path.empty()) return fail(lineNo, "a node before the root");
      // A line may go at most one level deeper than the last one. Any shallower level takes its
      // parent from path. For example, after root, yes (3) and no (6), a "no:" at level 1 gets
      // parent 1 and becomes node 2.
      if (level > path.size())
        return fail(lineNo, "the indentation goes more than one level deeper than the line above");
      const long long parent = path[level - 1];
      // Computed in long long so the range check sees the true index before narrowing to int.
      const long long child = label == "yes" ? 2 * parent + 1 : 2 * parent;
      if (child > kLast) {
        return fail(lineNo, "node " + std::to_string(child) + " lies past 100000, the end of the table");
      }
      index = static_cast<int>(child);
      if (lineOf[static_cast<std::size_t>(index)] != 0) {
        return fail(lineNo, std::string("the ") + (label == "yes" ? "Yes" : "No") + " side of node " +
                                std::to_string(parent) + " is given twice (first on line " +
                                std::to_string(lineOf[static_cast<std::size_t>(index)]) + ")");
      }
    }
    // Dropping deeper entries makes the next sibling or shallower line find its parent at
    // path[level - 1].
    path.resize(level);
    path.push_back(index);
    lineOf[static_cast<std::size_t>(index)] = lineNo;
    // Only cells with text raise the implied top; an empty node line does not.
    if (!text.empty() && index > highest) {
      highest = index;
      highestLine = lineNo;
    }
    into.setText(index, std::move(text));
  }

  // The error points at the line of the highest text cell, not at the 'top' line.
  if (haveTop && highest > top) {
    return fail(highestLine, "node " + std::to_string(highest) + " lies above 'top " + std::to_string(top) +
                                 "', and a brain file does not keep a cell above its top index");
  }
  into.setTopIndex(haveTop ? top : highest);
  // Only a warning: the bytes are still stored as given and the parse succeeds.
  if (looksLikeUtf8(bytes)) {
    result.warnings.push_back(
        "the outline looks like UTF-8, but brain texts are Windows-1252 bytes: give --utf8 to convert");
  }
  result.ok = true;
  return result;
}

bool looksLikeUtf8(std::string_view bytes) {
  const bool high =
      std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  if (!high) return false;
  // Pure ASCII gives false. Otherwise, any invalid UTF-8 or any character Windows-1252 lacks
  // becomes 0x01, and the round trip then differs from the input.
  return knowledge::cp1252ToUtf8(knowledge::utf8ToCp1252(bytes, '\x01')) == bytes;
}

bool utf8OutlineToCp1252(std::string_view utf8, std::string& out, std::size_t* badLine) {
  // Two different replacement bytes disagree exactly where a character is lost.
  std::string a = knowledge::utf8ToCp1252(utf8, '\x01');
  const std::string b = knowledge::utf8ToCp1252(utf8, '\x02');
  if (a != b) {
    const auto mismatch = std::mismatch(a.begin(), a.end(), b.begin()).first;
    // The count of newlines before the first differing byte, plus 1, gives the 1-based line.
    // badLine may be null to skip this.
    if (badLine) *badLine = 1 + static_cast<std::size_t>(std::count(a.begin(), mismatch, '\n'));
    return false;
  }
  // out is written only on success and keeps its old contents on failure.
  out = std::move(a);
  return true;
}

}  // namespace tools
