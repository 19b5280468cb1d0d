// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The checker: its record scan agrees with the game's reader, every kind of bad
// brain gives its finding on the right line, good brains give none, and the
// figures of stats.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "tools/BrainCheck.h"
#include "knowledge/BrainFile.h"
#include "tools/BrainOutline.h"
#include "tools/BrainScan.h"
#include "testsupport/Brains.h"
#include "tools/tests/Outlines.h"

using knowledge::BrainTree;
using tools::Issue;
using tools::Severity;

namespace {

std::string rec(int index, std::string_view text) { return testsupport::recordLine(index, text); }
std::string top(int n) { return testsupport::topLine(n); }

using tools::testing::brainOf;

// The table the scan describes, built the way the reader fills it.
void expectScanMatchesReader(std::string_view bytes) {
  BrainTree read;
  const bool ok = knowledge::parseBrain(bytes, read);
  const tools::BrainScan scan = tools::scanBrain(bytes);
  ASSERT_EQ(scan.ok, ok) << testing::PrintToString(std::string(bytes));
  if (!ok) return;
  BrainTree fromScan;
  fromScan.setTopIndex(scan.top);
  for (const auto& r : scan.records) fromScan.setText(r.index, r.text);
  ASSERT_EQ(fromScan.topIndex(), read.topIndex());
  for (int i = 0; i <= BrainTree::kLastIndex; ++i) {
    ASSERT_EQ(fromScan.textAt(i), read.textAt(i))
        << "cell " << i << " of " << testing::PrintToString(std::string(bytes));
  }
}

}  // namespace

TEST(BrainScan, AgreesWithTheReaderOnOddInputs) {
  // clang-format off
  const std::vector<std::string> inputs = {
      "",
      " 0 \r\n",
      "\r\n\r\n  5\r\n 1  A\r\n 7 B\r\n 3 C\r\n",  // stops at 7
      " 3\n 1,X\n 2 ,Y\n 3\n",                    // comma after the index, empty text
      " 3 \r\n 1 A\r\r\n 3 B",                     // a CR left in the text, no last line end
      " 5 \r\n 1 A\r\n 1 B\r\n",                   // a cell given twice, records run out
      " +4 \r\n -0 ZERO\r\n 004 FOUR\r\n",
      " 4x \r\n", " 4 \r\n 1A\r\n", " 100001 \r\n", " 4 \r\n 100001 X\r\n", " -3 \r\n",
  };
  // clang-format on
  for (const std::string& input : inputs) expectScanMatchesReader(input);

  // Random bytes after a small top line. Every record read has an index below
  // the top but the last, so cells 0..11 and the indices the scan names hold all
  // that either side read; two tables serve every round and are emptied there.
  std::mt19937 rng(7);
  const std::string alphabet = "0123456789  \r\n\n,-+AB?";
  BrainTree read;
  BrainTree fromScan;
  for (int round = 0; round < 3000; ++round) {
    std::string bytes = " " + std::to_string(rng() % 12) + " \r\n";
    const int n = static_cast<int>(rng() % 40);
    for (int i = 0; i < n; ++i) bytes += alphabet[rng() % alphabet.size()];

    const bool ok = knowledge::parseBrain(bytes, read);
    const tools::BrainScan scan = tools::scanBrain(bytes);
    ASSERT_EQ(scan.ok, ok) << testing::PrintToString(bytes);
    std::vector<int> cells = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    for (const auto& r : scan.records) {
      fromScan.setText(r.index, r.text);
      cells.push_back(r.index);
    }
    if (ok) {
      ASSERT_EQ(scan.top, read.topIndex()) << testing::PrintToString(bytes);
      for (int i : cells)
        ASSERT_EQ(fromScan.textAt(i), read.textAt(i)) << "cell " << i << " of " << testing::PrintToString(bytes);
    }
    for (int i : cells) {
      read.setText(i, "");
      fromScan.setText(i, "");
    }
  }
}

TEST(BrainScan, LinesOfRecordsAndOfWhatIsNeverRead) {
  const tools::BrainScan scan =
      tools::scanBrain(" 3 \r\n\r\n 1            Q?\r\n 3            A\r\n 2            B\r\n   \r\n 9 C\r\n");
  ASSERT_TRUE(scan.ok);
  ASSERT_EQ(scan.records.size(), 2u);
  EXPECT_EQ(scan.records[0].line, 3u);
  EXPECT_EQ(scan.records[1].line, 4u);
  EXPECT_TRUE(scan.stopped);
  EXPECT_EQ(scan.ignoredFirstLine, 5u);
  EXPECT_EQ(scan.ignoredLastLine, 7u);
  EXPECT_EQ(scan.ignoredLines, 2u);
}

struct BadBrain {
  const char* name;
  std::string bytes;
  // Every finding that must come, in order: issue, severity, line (0: none).
  std::vector<std::tuple<Issue, Severity, std::size_t>> expected;
};

void PrintTo(const BadBrain& c, std::ostream* os) { *os << c.name; }

class CheckFindings : public testing::TestWithParam<BadBrain> {};

TEST_P(CheckFindings, ExactlyTheseFindings) {
  const BadBrain& c = GetParam();
  const std::vector<tools::Finding> found = tools::checkBrain(c.bytes);
  std::vector<std::tuple<Issue, Severity, std::size_t>> got;
  std::string messages;
  for (const auto& f : found) {
    got.emplace_back(f.issue, f.severity, f.line);
    messages += f.message + "\n";
    EXPECT_EQ(f.message.find('\n'), std::string::npos);
  }
  EXPECT_EQ(got, c.expected) << messages;
}

const std::string kGood =
    top(7) + rec(1, "IS IT AN ANIMAL?") + rec(2, "ROCK") + rec(3, "DOES IT BARK?") + rec(6, "CAT") + rec(7, "DOG");

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckFindings,
    testing::Values(
        BadBrain{"Good", kGood, {}},
        BadBrain{"Blank", top(0), {{Issue::BlankBrain, Severity::Note, 0}}},
        BadBrain{"Empty", "", {{Issue::Unloadable, Severity::Error, 1}}},
        BadBrain{"TopNotANumber", " many \r\n", {{Issue::Unloadable, Severity::Error, 1}}},
        BadBrain{"IndexOutsideTable", top(3) + rec(1, "Q?") + " 100001       X\r\n",
                 {{Issue::Unloadable, Severity::Error, 3}}},
        BadBrain{"TopOutsideTable", " 100001 \r\n", {{Issue::Unloadable, Severity::Error, 1}}},
        BadBrain{"AfterTheStop", kGood + rec(5, "LOST") + "\r\n" + rec(4, "LOST TOO"),
                 {{Issue::IgnoredLines, Severity::Error, 7}}},
        BadBrain{"TopZeroWithRecords", top(0) + rec(1, "DOG"),
                 {{Issue::IgnoredLines, Severity::Error, 2}, {Issue::BlankBrain, Severity::Note, 0}}},
        BadBrain{"StopAboveTop", top(3) + rec(1, "Q?") + rec(2, "A") + rec(5, "HIGH"),
                 // node 3 is empty (one side), 5 lies under the word at 2
                 {{Issue::AboveTop, Severity::Error, 4},
                  {Issue::EmptySide, Severity::Error, 0},
                  {Issue::Unreachable, Severity::Error, 0}}},
        BadBrain{"PromptRecord", top(3) + rec(0, "HELLO?") + rec(1, "Q?") + rec(2, "A") + rec(3, "B"),
                 {{Issue::PromptRecord, Severity::Error, 2}}},
        BadBrain{"TwoRecordsForOneCell", top(3) + rec(1, "Q?") + rec(2, "A") + rec(2, "B") + rec(3, "C"),
                 {{Issue::DuplicateRecord, Severity::Error, 4}}},
        // A lone CR ends a line: what follows it is read as the next record's index.
        BadBrain{"LoneCrInAText", top(3) + rec(1, "Q?") + " 2            A\rB\r\n" + rec(3, "C"),
                 {{Issue::Unloadable, Severity::Error, 4}}},
        // CR-only line ends and CR CR LF (a file converted twice) read record by record.
        BadBrain{"CrOnlyLineEnds", " 3 \r 1            Q?\r 2            A\r 3            B\r",
                 {{Issue::Layout, Severity::Note, 1}}},
        BadBrain{"CrCrLfLineEnds", " 3 \r\r\n 1            Q?\r\r\n 2            A\r\r\n 3            B\r\r\n",
                 {{Issue::Layout, Severity::Note, 1}}},
        BadBrain{"IgnoredAfterCrOnlyLines", " 3 \r 1 Q?\r 2 A\r 3 B\r 4 LOST\r\r 5 LOST TOO\r",
                 {{Issue::IgnoredLines, Severity::Error, 5}}},
        BadBrain{"EmptyRecord", top(5) + rec(1, "Q?") + rec(2, "A") + rec(3, "B") + rec(4, ""),
                 {{Issue::EmptyRecord, Severity::Note, 5}}},
        BadBrain{"LayoutOnly", " 3\n 1 Q?\n 2 A\n 3 B\n", {{Issue::Layout, Severity::Note, 1}}},
        BadBrain{"NoLastLineEnd", top(1) + " 1            DOG", {{Issue::Layout, Severity::Note, 2}}},
        BadBrain{"WordWithChildren", brainOf("root: Q?\n  yes: DOG\n    yes: LOST\n    no: LOST TOO\n  no: CAT\n"),
                 {{Issue::Unreachable, Severity::Error, 0}}},
        BadBrain{"BelowAnEmptyCell", brainOf("root: Q?\n  yes:\n    yes: LOST\n  no: CAT\n"),
                 {{Issue::EmptySide, Severity::Error, 0}, {Issue::Unreachable, Severity::Error, 0}}},
        BadBrain{"EmptyRootWithCells", brainOf("root:\n  yes: LOST\n"), {{Issue::Unreachable, Severity::Error, 0}}},
        BadBrain{"QuestionLeaf", brainOf("root: Q?\n  yes: IS IT RED?\n  no: CAT\n"),
                 {{Issue::QuestionLeaf, Severity::Error, 0}}},
        BadBrain{"DuplicateWords", brainOf("root: Q?\n  yes: R?\n    yes: CAT\n    no: DOG\n  no: cat \n"),
                 {{Issue::DuplicateWord, Severity::Error, 0}, {Issue::TrailingBlank, Severity::Note, 0}}},
        BadBrain{"DeadEndIsANote", brainOf("root: Q?\n  yes: DOG\n  no: ***\n"), {{Issue::DeadEnd, Severity::Note, 0}}},
        BadBrain{"QuestionMarkThenBlank", brainOf("root: Q?\n  yes: IS IT? \n  no: CAT\n"),
                 {{Issue::TrailingBlank, Severity::Note, 0}}},
        // Every cell that holds one, reached or not.
        BadBrain{"ControlCharacters",
                 top(5) + rec(1, "IS IT \x1b]0;X\x07" "AN ANIMAL?") + rec(2, "ROCK\tROLL") + rec(3, "DOG") +
                     rec(5, std::string("LO\0ST", 5)),
                 {{Issue::Unreachable, Severity::Error, 0},
                  {Issue::ControlChars, Severity::Warning, 0},
                  {Issue::ControlChars, Severity::Warning, 0},
                  {Issue::ControlChars, Severity::Warning, 0}}}),
    [](const testing::TestParamInfo<BadBrain>& info) { return info.param.name; });
// clang-format on

// A road of 15 Yes answers reaches node 65535; a question there leads past the
// table, and a word there cannot learn.
TEST(CheckDeep, SidesPastTheTableAndLeavesWithoutRoom) {
  std::string outline = "root: Q?\n";
  for (int level = 1; level <= 15; ++level) {
    outline += std::string(2 * level, ' ') + "no: W" + std::to_string(level) + "\n";
    outline += std::string(2 * level, ' ') + "yes: Q" + std::to_string(level) + "?\n";
  }
  // Node 65535 is the last "yes: Q15?", whose sides lie past 100000.
  auto issues = [](const std::string& bytes) {
    std::vector<Issue> out;
    for (const auto& f : tools::checkBrain(bytes)) out.push_back(f.issue);
    return out;
  };
  EXPECT_EQ(issues(brainOf(outline)), (std::vector<Issue>{Issue::OutsideTable, Issue::NoRoom}));

  // As a word it is a leaf without room; so is its No neighbour 65534.
  std::string asWord = outline;
  asWord.replace(asWord.rfind("yes: Q15?"), 9, "yes: LAST");
  const auto found = tools::checkBrain(brainOf(asWord));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].issue, Issue::NoRoom);
  EXPECT_NE(found[0].message.find("nodes 65534 and 65535"), std::string::npos) << found[0].message;
}

TEST(BrainStats, FiguresOfASmallBrain) {
  BrainTree tree;
  ASSERT_TRUE(knowledge::parseBrain(brainOf("root: Q?\n"
                                            "  yes: CAT\n"
                                            "  no: R?\n"
                                            "    yes: ***\n"
                                            "    no: S?\n"
                                            "      yes: DOG\n"
                                            "      no:\n"
                                            "        no: LOST\n"),
                                    tree));
  const tools::BrainStats s = tools::brainStats(tree);
  EXPECT_EQ(s.words, 2);
  EXPECT_EQ(s.questions, 3);
  EXPECT_EQ(s.deadEnds, 1);
  EXPECT_EQ(s.emptyLeaves, 1);
  EXPECT_EQ(s.unreachable, 1);  // LOST, below the empty leaf
  EXPECT_EQ(s.leaves, 4);       // nodes 3, 5, 8 and 9
  EXPECT_EQ(s.deepest, 3);
  EXPECT_DOUBLE_EQ(s.averageDepth, 9.0 / 4.0);
  EXPECT_EQ(s.leastRoom, 13);
  EXPECT_EQ(s.leastRoomNode, 8);
  EXPECT_EQ(s.mostRoom, 14);
  EXPECT_EQ(s.fullLeaves, 0);
}

// The wording warnings: a question that names a word on its No side (or one of
// the word's other names), a question about nearness that names a word on either
// side, and a question longer than one breath. Names match as whole words only.
struct Wording {
  const char* name;
  std::string outline;
  std::vector<std::pair<Issue, int>> expected;  // warnings with the node they name first
};

void PrintTo(const Wording& c, std::ostream* os) { *os << c.name; }

class CheckWording : public testing::TestWithParam<Wording> {};

TEST_P(CheckWording, WarnsExactlyHere) {
  const Wording& c = GetParam();
  BrainTree tree;
  const tools::OutlineResult r = tools::parseOutline(c.outline, tree);
  ASSERT_TRUE(r.ok) << r.error;
  std::vector<std::pair<Issue, int>> got;
  std::string messages;
  for (const auto& f : tools::checkTree(tree, r.otherNames)) {
    messages += f.message + "\n";
    if (f.severity != Severity::Warning) continue;
    got.emplace_back(f.issue, std::stoi(f.message.substr(5)));  // "node N ..."
  }
  EXPECT_EQ(got, c.expected) << messages;
}

// "IS IT AAA...?": `length` characters with the "?".
std::string longQuestion(std::size_t length) { return "IS IT " + std::string(length - 7, 'A') + "?"; }

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckWording,
    testing::Values(
        Wording{"NoSideNamesItsWord", "root: IS IT BIGGER THAN A CROW?\n  yes: EAGLE\n  no: CROW\n",
                {{Issue::NamesItself, 1}}},
        Wording{"YesSideMayNameIt", "root: IS IT A CROW?\n  yes: CROW\n  no: crow's nest\n", {}},
        Wording{"DeeperWordOnTheNoSide",
                "root: DOES IT BORDER CHINA?\n  yes: NEPAL\n  no: IS IT BIG?\n    yes: china\n    no: JAPAN\n",
                {{Issue::NamesItself, 1}}},
        Wording{"PartsOfNamesAreNotNames",
                "root: DOES IT BORDER GUINEA-BISSAU?\n  yes: SENEGAL\n  no: IS IT A CATAPULT?\n"
                "    yes: GUINEA\n    no: CAT\n", {}},
        Wording{"NearnessNamesAWordOnItsYesSide",
                "root: DOES IT BORDER ITALY OR FRANCE?\n  yes: IS IT BIG?\n    yes: FRANCE\n    no: MONACO\n"
                "  no: ITALY\n",
                {{Issue::NamesItself, 1}, {Issue::NamesWordBelow, 1}}},  // by the word's node
        Wording{"NearnessNamingOnlyOthers", "root: IS IT NEAR THE SEA?\n  yes: SAND\n  no: ROCK\n", {}},
        Wording{"AnotherNameOfTheWord",
                "root: IS IT NEXT TO HOLLAND?\n  yes: BELGIUM\n  no: NETHERLANDS\n    aka: HOLLAND\n",
                {{Issue::NamesItself, 1}}},
        Wording{"SixtyCharactersAreOneBreath",
                "root: " + longQuestion(60) + "\n  yes: A\n  no: B\n", {}},
        Wording{"SixtyOneAreNot", "root: Q?\n  yes: " + longQuestion(61) + "\n    yes: A\n    no: B\n  no: C\n",
                {{Issue::LongQuestion, 3}}}),
    [](const testing::TestParamInfo<Wording>& info) { return info.param.name; });
// clang-format on

TEST(BrainStats, LeastAverageIsThatOfABalancedTree) {
  EXPECT_DOUBLE_EQ(tools::leastAverageDepth(0), 0.0);
  EXPECT_DOUBLE_EQ(tools::leastAverageDepth(1), 0.0);
  EXPECT_DOUBLE_EQ(tools::leastAverageDepth(2), 1.0);
  EXPECT_DOUBLE_EQ(tools::leastAverageDepth(3), 5.0 / 3.0);  // 1, 2, 2
  EXPECT_DOUBLE_EQ(tools::leastAverageDepth(8), 3.0);
  EXPECT_DOUBLE_EQ(tools::leastAverageDepth(195), 1499.0 / 195.0);  // 128 at depth 7, 67 split to depth 8

  // A chain of three words is one question above the balanced tree's average.
  BrainTree tree;
  ASSERT_TRUE(knowledge::parseBrain(brainOf("root: Q?\n  yes: A\n  no: R?\n    yes: ***\n    no: S?\n"
                                            "      yes: B\n      no: C\n"),
                                    tree));
  const tools::BrainStats s = tools::brainStats(tree);
  EXPECT_DOUBLE_EQ(s.wordDepth, 7.0 / 3.0);  // the dead end is no word
  EXPECT_DOUBLE_EQ(s.leastWordDepth, 5.0 / 3.0);
}

TEST(BrainStats, LessonRoomFollowsTheTableLimit) {
  EXPECT_EQ(tools::lessonRoom(1), 15);     // depths 0..14 always fit, 65535 would not
  EXPECT_EQ(tools::lessonRoom(32768), 1);  // one lesson (at 32768), then 65536/65537 are too high
  EXPECT_EQ(tools::lessonRoom(24999), 2);  // 24999, then 49999 at the worst
  EXPECT_EQ(tools::lessonRoom(25000), 1);  // 50001 at the worst
  EXPECT_EQ(tools::lessonRoom(49999), 1);
  EXPECT_EQ(tools::lessonRoom(50000), 0);
}
