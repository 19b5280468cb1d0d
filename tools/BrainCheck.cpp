// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Brain checks and figures: what a load ignores or loses, and what goes wrong in play.
#include "tools/BrainCheck.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <map>

#include "knowledge/BrainFile.h"
#include "tools/BrainScan.h"
#include "knowledge/Cp1252.h"

namespace tools {

using knowledge::BrainTree;
using knowledge::NodeKind;

namespace {

constexpr int kLast = BrainTree::kLastIndex;

// The floor of log2(index), which is the number of questions above a cell: index 6 (binary 110)
// gives 3 - 1 = 2, for the path 1, 3, 6. The root at 1 has depth 0. Index 0 would give -1, so
// callers pass only 1 or more.
int depthOf(int index) { return std::bit_width(static_cast<unsigned>(index)) - 1; }

std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

// "nodes 6, 7 and 12", or the first few and how many more.
std::string nodeList(const std::vector<int>& nodes) {
  // The list of nodes is cut to six numbers. Eight nodes print as "nodes a, b, c, d, e, f and 2
  // more". Three nodes print as "nodes 6, 7 and 12".
  constexpr std::size_t kShown = 6;
  std::string out = nodes.size() == 1 ? "node " : "nodes ";
  const std::size_t shown = std::min(nodes.size(), kShown);
  for (std::size_t i = 0; i < shown; ++i) {
    // " and " goes only before the last number, and only when no "and N more" follows.
    if (i > 0) out += (i + 1 == shown && nodes.size() <= kShown) ? " and " : ", ";
    out += std::to_string(nodes[i]);
  }
  if (nodes.size() > kShown) out += " and " + std::to_string(nodes.size() - kShown) + " more";
  return out;
}

// The nodes the game can reach from the root, following Yes and No below every
// question. Node 1 is always reached (Yes at the prompt).
struct Walk {
  // Holds one flag per cell from 0 to kLast. Cell 0, the prompt, is never set.
  std::vector<char> reachable;
  std::vector<int> questions;  // in increasing order
  std::vector<int> leaves;     // in increasing order
};

Walk walk(const BrainTree& tree) {
  Walk w;
  w.reachable.assign(kLast + 1, 0);
  w.reachable[1] = 1;
  // Parents come before their children in index order.
  for (int i = 1; i <= kLast; ++i) {
    if (!w.reachable[i]) continue;
    if (tree.kindAt(i) == NodeKind::Question) {
      w.questions.push_back(i);
      if (2 * i <= kLast) w.reachable[2 * i] = 1;
      if (2 * i + 1 <= kLast) w.reachable[2 * i + 1] = 1;
    } else {
      // Any reachable cell that is not a question counts as a leaf: words, dead ends and empty
      // cells alike.
      w.leaves.push_back(i);
    }
  }
  return w;
}

// Characters that go on a name: GUINEA is not named in GUINEA-BISSAU, nor CAT in CAT'S.
bool isNameChar(char c) {
  // The cast keeps bytes with the high bit set from being passed to isalnum as negative values.
  const auto u = static_cast<unsigned char>(c);
  return std::isalnum(u) != 0 || c == '-' || c == '\'' || u >= 0x80;  // letters beyond ASCII are letters too
}

// Words that make a question about lying beside something: a word it names must
// not lie below it on either side (a country does not border itself).
bool asksAboutNearness(std::string_view question) {
  // The words are matched with namesWord as whole words, so "BORDER" does not match inside
  // "BORDERS". That is why each form of a word is listed.
  static constexpr std::string_view kNear[] = {"BORDER",    "BORDERS",   "BORDERING",  "NEAR",
                                               "NEARER",    "NEAREST",   "NEXT TO",    "CLOSE TO",
                                               "BESIDE",    "NEIGHBOUR", "NEIGHBOURS", "NEIGHBOR",
                                               "NEIGHBORS", "ADJACENT",  "TOUCH",      "TOUCHES"};
  return std::any_of(std::begin(kNear), std::end(kNear), [&](std::string_view w) { return namesWord(question, w); });
}

// Questions whose wording a player stumbles over: one that names a word which
// must answer No to it, one about nearness that names a word below it, and one
// too long to say in one breath.
void wordingFindings(const BrainTree& tree, const Walk& w, const OtherNames& otherNames, std::vector<Finding>& out) {
  auto warn = [&](Issue issue, std::string message) {
    out.push_back({Severity::Warning, issue, 0, std::move(message)});
  };
  struct Named {
    int leaf;
    Issue issue;
    std::string message;
  };
  // Findings about names are gathered per question so that they come out after that question's
  // LongQuestion warning, in question order.
  std::map<int, std::vector<Named>> byQuestion;
  for (int leaf : w.leaves) {
    if (tree.kindAt(leaf) != NodeKind::Word || tree.textAt(leaf).empty()) continue;
    // names.front() is the leaf's own key. Any other names from otherNames follow it, so `which`
    // stays empty only when the match is the leaf's own word.
    std::vector<std::string> names{wordKey(tree.textAt(leaf))};
    if (auto it = otherNames.find(leaf); it != otherNames.end()) {
      for (const std::string& n : it->second) names.push_back(wordKey(n));
    }
    // Climbs from the leaf to the root. Each child is a cell on the path and q is its parent; an
    // even child is q's No side (2q). Leaf 13 gives q = 6 (Yes side), then q = 3 (No side), then q
    // = 1 (Yes side).
    for (int child = leaf; child > 1; child /= 2) {
      const int q = child / 2;
      const std::string& question = tree.textAt(q);
      const bool noSide = child % 2 == 0;
      // Only the first name that the question names is reported, and empty names are skipped.
      const auto named = std::find_if(names.begin(), names.end(),
                                      [&](const std::string& n) { return !n.empty() && namesWord(question, n); });
      if (named == names.end()) continue;
      const std::string which =
          *named == names.front() ? std::string() : " (another name of " + inQuotes(tree.textAt(leaf)) + ")";
      // On the No side, naming the word is enough for a warning. On the Yes side, a warning is
      // given only when the question is about nearness.
      if (noSide) {
        byQuestion[q].push_back({leaf, Issue::NamesItself,
                                 "node " + std::to_string(q) + " " + inQuotes(question) + " names " + inQuotes(*named) +
                                     which + ", which answers No to it at node " + std::to_string(leaf) +
                                     ": a player thinking of it may say Yes"});
      } else if (asksAboutNearness(question)) {
        byQuestion[q].push_back({leaf, Issue::NamesWordBelow,
                                 "node " + std::to_string(q) + " " + inQuotes(question) + " asks about " +
                                     inQuotes(*named) + which + ", which lies below it at node " +
                                     std::to_string(leaf) + ": nothing borders or lies near itself"});
      }
    }
  }
  // Questions come in increasing index order, so the warnings are ordered by question and then by
  // leaf.
  for (int q : w.questions) {
    const std::string& question = tree.textAt(q);
    if (question.size() > kLongestQuestion) {
      warn(Issue::LongQuestion, "node " + std::to_string(q) + " " + inQuotes(question) + " has " +
                                    std::to_string(question.size()) + " characters, more than " +
                                    std::to_string(kLongestQuestion) + ": too long to say in one breath");
    }
    if (auto it = byQuestion.find(q); it != byQuestion.end()) {
      std::sort(it->second.begin(), it->second.end(), [](const Named& a, const Named& b) { return a.leaf < b.leaf; });
      // The message is moved out because byQuestion is not read after this.
      for (Named& n : it->second) warn(n.issue, std::move(n.message));
    }
  }
}

}  // namespace

// Both strings are upper-cased, then each place where the name occurs is tried, overlaps included,
// because the search restarts one byte on. A match fails only at a side where the neighbour and
// the name's own end are both name characters. "CAT" in "CAT'S TOY" fails at the apostrophe;
// "GUINEA" in "GUINEA-BISSAU" fails at the hyphen.
bool namesWord(std::string_view text, std::string_view name) {
  if (name.empty()) return false;
  const std::string hay = knowledge::upperCp1252(text);
  const std::string needle = knowledge::upperCp1252(name);
  // Both texts are upper-cased once, before the search, so every later match ignores capitals.
  for (std::size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) {
    const bool before = at > 0 && isNameChar(hay[at - 1]) && isNameChar(needle.front());
    const std::size_t end = at + needle.size();
    const bool after = end < hay.size() && isNameChar(hay[end]) && isNameChar(needle.back());
    if (!before && !after) return true;
  }
  return false;
}

double leastAverageDepth(int words) {
  // With no words or one word, no question comes before the guess.
  if (words <= 1) return 0.0;
  const int k = std::bit_width(static_cast<unsigned>(words)) - 1;  // 2^k <= words
  // All at depth k, then each of the words - 2^k extra ones splits a leaf of depth k.
  const long long total = static_cast<long long>(words) * k + 2LL * (words - (1LL << k));
  return static_cast<double>(total) / words;
}

std::string wordKey(std::string_view text) {
  std::string key = knowledge::upperCp1252(text);
  while (!key.empty() && key.back() == ' ') key.pop_back();
  return key;
}

// A lesson at i puts words at 2i and 2i + 1. The highest of these, 2i + 1, is followed as the
// worst case, and lessons are counted while it stays within 1 to kLastLessonNode. An index above
// that limit, or 0, gives 0. The long long keeps 2 * highest + 1 from overflowing.
int lessonRoom(int index) {
  int room = 0;
  long long highest = index;  // the highest index the word can have after `room` lessons
  while (highest >= 1 && highest <= BrainTree::kLastLessonNode) {
    ++room;
    highest = 2 * highest + 1;
  }
  return room;
}

std::vector<Finding> checkTree(const BrainTree& tree, const OtherNames& otherNames) {
  std::vector<Finding> out;
  auto error = [&](Issue issue, std::string message) {
    out.push_back({Severity::Error, issue, 0, std::move(message)});
  };
  auto note = [&](Issue issue, std::string message) { out.push_back({Severity::Note, issue, 0, std::move(message)}); };

  int withText = 0;
  // Cell 0, the prompt, is not counted. A brain with text only there is still blank, and the check
  // returns the single note without looking further.
  for (int i = 1; i <= kLast; ++i) withText += !tree.textAt(i).empty();
  if (withText == 0) {
    note(Issue::BlankBrain,
         "the brain is blank: the first game guesses an empty word at once and learns the player's "
         "word and question as its root");
    return out;
  }

  const Walk w = walk(tree);

  for (int q : w.questions) {
    const std::string& text = tree.textAt(q);
    // Yes is 2q + 1 and No is 2q. No is the lower of the two, so either only the Yes side is
    // outside the table or both are, and the message picks its wording by noIn.
    const int yes = 2 * q + 1;
    const int no = 2 * q;
    const bool yesIn = yes <= kLast;
    const bool noIn = no <= kLast;
    if (!yesIn || !noIn) {
      error(Issue::OutsideTable,
            "node " + std::to_string(q) + " " + inQuotes(text) + ": its " + (noIn ? "Yes side" : "Yes and No sides") +
                " would be past 100000, the end of the table, so the game cannot go on after that answer");
    }
    // A side outside the table counts as not empty, so it is not reported again as EmptySide or
    // QuestionLeaf.
    const bool yesEmpty = yesIn && tree.textAt(yes).empty();
    const bool noEmpty = noIn && tree.textAt(no).empty();
    if (yesIn && noIn && yesEmpty && noEmpty) {
      error(Issue::QuestionLeaf, "node " + std::to_string(q) + " " + inQuotes(text) +
                                     " ends in \"?\" but has nothing below it: the game asks it as a "
                                     "question, then guesses an empty word whatever the answer");
    } else if (yesEmpty || noEmpty) {
      const int side = yesEmpty ? yes : no;
      error(Issue::EmptySide, "node " + std::to_string(q) + " " + inQuotes(text) + ": its " +
                                  (yesEmpty ? "Yes" : "No") + " side (node " + std::to_string(side) +
                                  ") is empty, so that answer makes the game guess an empty word");
    }
  }

  // Cells with a text the game never reaches, grouped by the node that blocks them.
  std::map<int, std::vector<int>> blocked;
  // For each unreachable cell with text, the loop climbs to its nearest reachable ancestor. This
  // always ends, because node 1 is reachable. That ancestor must be a leaf, since a question's
  // children are always marked, so it is empty, a dead end or a text without "?". Cells are added
  // in increasing order.
  for (int i = 2; i <= kLast; ++i) {
    if (w.reachable[i] || tree.textAt(i).empty()) continue;
    int b = i / 2;
    while (!w.reachable[b]) b /= 2;
    blocked[b].push_back(i);
  }
  for (const auto& [b, cells] : blocked) {
    const std::string& text = tree.textAt(b);
    const std::string count = std::to_string(cells.size()) + (cells.size() == 1 ? " cell" : " cells");
    std::string why;
    if (text.empty()) {
      why = "node " + std::to_string(b) + " is empty";
    } else if (tree.kindAt(b) == NodeKind::DeadEnd) {
      why = "node " + std::to_string(b) + " is a dead end";
    } else {
      why = "node " + std::to_string(b) + " " + inQuotes(text) +
            " has children but is not a question (its text does not end in \"?\")";
    }
    error(Issue::Unreachable,
          why + ", so the " + count + " with a text below it can never be reached: " + nodeList(cells));
  }

  // The words are keyed by wordKey. Leaves are added in increasing order, so nodes.front() is the
  // lowest node holding that word.
  std::map<std::string, std::vector<int>> words;
  std::vector<int> full;
  for (int leaf : w.leaves) {
    const std::string& text = tree.textAt(leaf);
    const NodeKind kind = tree.kindAt(leaf);
    if (kind == NodeKind::DeadEnd) {
      note(Issue::DeadEnd, "node " + std::to_string(leaf) +
                               " is a dead end (\"***\"): a game that reaches it ends with \"Sorry - It has "
                               "to be Animal, Vegetable or Mineral\"");
      continue;
    }
    if (!text.empty()) words[wordKey(text)].push_back(leaf);
    // A reachable leaf past kLastLessonNode has lessonRoom 0. Empty leaves are counted here too.
    if (leaf > BrainTree::kLastLessonNode) full.push_back(leaf);
  }
  std::vector<std::pair<int, std::string>> duplicates;
  for (const auto& [key, nodes] : words) {
    if (nodes.size() < 2) continue;
    duplicates.emplace_back(nodes.front(), "the word " + inQuotes(tree.textAt(nodes.front())) + " stands at " +
                                               std::to_string(nodes.size()) + " leaves: " + nodeList(nodes));
  }
  // The map is ordered by word, so the duplicates are sorted by their first node instead.
  std::sort(duplicates.begin(), duplicates.end());
  for (auto& d : duplicates) error(Issue::DuplicateWord, std::move(d.second));
  if (!full.empty()) {
    error(Issue::NoRoom, "no room for a lesson at " + nodeList(full) +
                             ": lessons fit at nodes 1 to 49999 only, so a wrong guess there cannot be learnt");
  }

  // This check covers every cell from 1 to kLast with text, whether reachable or not. A blank
  // after "?" makes the text stop counting as a question.
  for (int i = 1; i <= kLast; ++i) {
    const std::string& text = tree.textAt(i);
    if (text.empty() || text.back() != ' ') continue;
    std::string trimmed = text;
    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
    if (!trimmed.empty() && trimmed.back() == '?') {
      note(Issue::TrailingBlank, "node " + std::to_string(i) + " " + inQuotes(text) +
                                     " ends in a blank after \"?\", so the game takes it as a word, not a question");
    } else {
      note(Issue::TrailingBlank, "node " + std::to_string(i) + " " + inQuotes(text) +
                                     " ends in a blank, which the game says and saves with it");
    }
  }

  // A brain from someone else may carry terminal escapes: the game never
  // passes them on, and the tool writes them visibly, but the author should
  // know which cells hold them.
  for (int i = 0; i <= kLast; ++i) {
    // The loop starts at 0, so the prompt cell is checked for control characters too.
    const std::string& text = tree.textAt(i);
    const auto count = std::count_if(text.begin(), text.end(),
                                     [](char c) { return knowledge::isControlCp1252(static_cast<unsigned char>(c)); });
    if (count == 0) continue;
    out.push_back(
        {Severity::Warning, Issue::ControlChars, 0,
         "node " + std::to_string(i) + " " + inQuotes(knowledge::showControls(text)) + " holds " +
             (count == 1 ? std::string("a control character") : std::to_string(count) + " control characters") +
             " (written here as \\x and its hex code): the game shows and says " + (count == 1 ? "it" : "each") +
             " as a blank"});
  }
  // The wording warnings are added last.
  wordingFindings(tree, w, otherNames, out);
  return out;
}

std::vector<Finding> checkBrain(std::string_view bytes) {
  std::vector<Finding> out;
  auto add = [&](Severity severity, Issue issue, std::size_t line, std::string message) {
    out.push_back({severity, issue, line, std::move(message)});
  };

  BrainTree tree;
  std::string why;
  const BrainScan scan = scanBrain(bytes);
  // Both the loader and the scan must succeed. Any failure gives only the Unloadable finding, with
  // the scan's error and line.
  if (!knowledge::parseBrain(bytes, tree, &why) || !scan.ok) {
    add(Severity::Error, Issue::Unloadable, scan.errorLine, scan.error + ": the game cannot load this brain");
    return out;
  }

  // This keeps the latest line for each index. That line serves the DuplicateRecord message and
  // gives ChangedBySave findings a line.
  std::map<int, std::size_t> lastLine;  // the record line each cell's text came from
  for (const ScannedRecord& r : scan.records) {
    if (r.index == 0) {
      add(Severity::Error, Issue::PromptRecord, r.line,
          "a record for cell 0 replaces the game's prompt until the next load, and no save keeps it");
    }
    auto seen = lastLine.find(r.index);
    if (seen != lastLine.end()) {
      add(Severity::Error, Issue::DuplicateRecord, r.line,
          "a second record for node " + std::to_string(r.index) + " (the first is line " +
              std::to_string(seen->second) + "): the earlier text is lost");
    }
    // The entry is overwritten, so a third record for a cell names the second record's line as
    // "the first".
    lastLine[r.index] = r.line;
    if (r.index > scan.top) {
      add(Severity::Error, Issue::AboveTop, r.line,
          "node " + std::to_string(r.index) + " lies above the top index " + std::to_string(scan.top) +
              ": the game reads it, but the next save drops it");
    }
    if (r.text.empty() && r.index != 0) {
      add(Severity::Note, Issue::EmptyRecord, r.line,
          "the record for node " + std::to_string(r.index) + " has no text; the next save leaves it out");
    }
  }
  if (scan.ignoredLines > 0) {
    // When only one line is ignored, the singular wording is used.
    const bool one = scan.ignoredFirstLine == scan.ignoredLastLine;
    const std::string lines = one ? "line " + std::to_string(scan.ignoredFirstLine)
                                  : "lines " + std::to_string(scan.ignoredFirstLine) + " to " +
                                        std::to_string(scan.ignoredLastLine) + " (" +
                                        std::to_string(scan.ignoredLines) + " with text)";
    const std::string neverRead = one ? " is never read" : " are never read";
    // A top index of 0 means the reading stops before any record. Otherwise the last scanned
    // record is the one that stopped it.
    if (scan.top == 0) {
      add(Severity::Error, Issue::IgnoredLines, scan.ignoredFirstLine,
          "the top index is 0, so no record is read: " + lines + neverRead);
    } else {
      const ScannedRecord& stop = scan.records.back();
      add(Severity::Error, Issue::IgnoredLines, scan.ignoredFirstLine,
          lines + (one ? " comes" : " come") + " after the record for node " + std::to_string(stop.index) +
              " on line " + std::to_string(stop.line) +
              ", which stops the reading (its index is at least the top index " + std::to_string(scan.top) + "), and" +
              neverRead);
    }
  }

  // A save followed by a load must give every cell back.
  BrainTree again;
  knowledge::parseBrain(knowledge::formatBrain(tree), again);
  for (int i = 1; i <= tree.topIndex(); ++i) {
    if (tree.textAt(i) == again.textAt(i)) continue;
    add(Severity::Error, Issue::ChangedBySave, lastLine.count(i) ? lastLine[i] : 0,
        "the text of node " + std::to_string(i) +
            (tree.textAt(i).find('\r') != std::string::npos
                 ? " holds a CR byte, which the game's save writes as a blank: the text does not read back the same"
                 : " does not read back the same after the game's save"));
  }

  // Findings are ordered by file line, so findings with no line come first.
  std::sort(out.begin(), out.end(), [](const Finding& a, const Finding& b) { return a.line < b.line; });

  // The Layout note is given only when no other file finding was made. It points at the first byte
  // where the file and the game's own output differ.
  if (out.empty()) {
    const std::string canonical = knowledge::formatBrain(tree);
    if (canonical != bytes) {
      std::size_t line = 1;
      std::size_t i = 0;
      while (i < canonical.size() && i < bytes.size() && canonical[i] == bytes[i]) {
        if (canonical[i] == '\n') ++line;
        ++i;
      }
      // When i is 0 there is no byte before it to search from, so the line starts at 0. Otherwise
      // the line begins just after the newline before the first difference.
      std::size_t start = canonical.rfind('\n', i == 0 ? 0 : i - 1);
      start = (start == std::string::npos || i == 0) ? 0 : start + 1;
      std::size_t end = canonical.find('\n', start);
      // When no newline follows, the game would write nothing more from here. Otherwise `expected`
      // is that line of the game's output without its CR.
      std::string expected = end == std::string::npos ? std::string() : canonical.substr(start, end - start);
      if (!expected.empty() && expected.back() == '\r') expected.pop_back();
      add(Severity::Note, Issue::Layout, line,
          "the file is not laid out as the game writes it (the next save rewrites it); from here the game "
          "would write " +
              (end == std::string::npos ? std::string("nothing more") : inQuotes(expected) + " and CR LF"));
    }
  }

  for (Finding& f : checkTree(tree)) out.push_back(std::move(f));
  return out;
}

BrainStats brainStats(const BrainTree& tree) {
  BrainStats s;
  s.top = tree.topIndex();
  const Walk w = walk(tree);
  s.questions = static_cast<int>(w.questions.size());
  long long depthSum = 0;
  long long wordDepthSum = 0;
  bool anyRoom = false;
  // Leaves are visited in increasing order, and leastRoom changes only on a strictly smaller
  // value, so ties keep the lowest node. Dead ends count toward depth but not toward room, while
  // empty leaves count toward both.
  for (int leaf : w.leaves) {
    const NodeKind kind = tree.kindAt(leaf);
    if (kind == NodeKind::DeadEnd) {
      ++s.deadEnds;
    } else if (tree.textAt(leaf).empty()) {
      ++s.emptyLeaves;
    } else {
      ++s.words;
      wordDepthSum += depthOf(leaf);
    }
    const int depth = depthOf(leaf);
    s.deepest = std::max(s.deepest, depth);
    depthSum += depth;
    if (kind == NodeKind::DeadEnd) continue;
    const int room = lessonRoom(leaf);
    if (room == 0) ++s.fullLeaves;
    if (!anyRoom || room < s.leastRoom) {
      s.leastRoom = room;
      s.leastRoomNode = leaf;
    }
    // The first leaf that has room sets mostRoom directly. With no such leaf, the room figures
    // stay 0.
    s.mostRoom = anyRoom ? std::max(s.mostRoom, room) : room;
    anyRoom = true;
  }
  s.leaves = static_cast<int>(w.leaves.size());
  s.averageDepth = s.leaves > 0 ? static_cast<double>(depthSum) / s.leaves : 0.0;
  s.wordDepth = s.words > 0 ? static_cast<double>(wordDepthSum) / s.words : 0.0;
  s.leastWordDepth = leastAverageDepth(s.words);
  // A cell is counted under the same test that checkTree uses for its unreachable cells.
  for (int i = 2; i <= kLast; ++i) s.unreachable += !w.reachable[i] && !tree.textAt(i).empty();
  return s;
}

}  // namespace tools
