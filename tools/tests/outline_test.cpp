// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Brain outlines: the exact text show writes, round trips in both directions,
// and one clear error for every malformed outline.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "knowledge/BrainFile.h"
#include "tools/BrainOutline.h"
#include "knowledge/Cp1252.h"
#include "tools/tests/Outlines.h"

using knowledge::BrainTree;
using tools::formatOutline;
using tools::parseOutline;

namespace {

using tools::testing::brainOf;

// Turns brain-file bytes into their outline by way of a tree. It uses EXPECT_TRUE because gtest's
// ASSERT macros need a void function, so a failed parse is recorded and the outline of whatever
// tree resulted is still returned.
std::string outlineOfBrain(std::string_view brain) {
  BrainTree tree;
  EXPECT_TRUE(knowledge::parseBrain(brain, tree));
  return formatOutline(tree);
}

}  // namespace

// Sides are numbered heap-wise: the No side of node i is 2i and the Yes side 2i+1. So ROCK is at
// 2, DOES IT BARK? at 3 and DOG at 7, the Yes of 3. Yes is written before No, each level adds two
// blanks, and since the top, 7, equals the highest text, no top line is written.
TEST(OutlineFormat, WritesYesFirstEmptySidesOfQuestionsAndNoTopWhenImplied) {
  BrainTree tree;
  tree.setTopIndex(7);
  tree.setText(1, "IS IT AN ANIMAL?");
  tree.setText(2, "ROCK");
  tree.setText(3, "DOES IT BARK?");
  tree.setText(7, "DOG");  // node 6, the No side of 3, is empty
  EXPECT_EQ(formatOutline(tree),
            "root: IS IT AN ANIMAL?\n"
            "  yes: DOES IT BARK?\n"
            "    yes: DOG\n"
            "    no:\n"
            "  no: ROCK\n");
}

// An empty tree writes only "top 0". In the grown tree the highest text is at 2 but the top is 3,
// so "top 3" leads, and the empty cell 3 shows as a bare "yes:".
TEST(OutlineFormat, TopLineWhereTheTopIsNotTheLastTextAndForAnEmptyBrain) {
  BrainTree blank;
  EXPECT_EQ(formatOutline(blank), "top 0\n");

  BrainTree grown;  // a lesson at the root of a blank brain answered No: cell 3 empty
  grown.setTopIndex(3);
  grown.setText(1, "DOES IT PURR?");
  grown.setText(2, "CAT");
  EXPECT_EQ(formatOutline(grown), "top 3\nroot: DOES IT PURR?\n  yes:\n  no: CAT\n");
}

// DEEP at 13 is reached as Yes of 1 to 3, No of 3 to 6, then Yes of 6 to 13, so the empty cells 3
// and 6 keep bare labels to hold its place. Under WORD only its No side, 4, appears; the empty Yes
// side 5 is left out, unlike the empty side of a question in the first test.
TEST(OutlineFormat, KeepsPlacesOfEmptyCellsAboveTextsAndChildrenOfWords) {
  BrainTree tree;
  tree.setTopIndex(13);
  tree.setText(1, "Q?");
  tree.setText(13, "DEEP");  // 1 -> 3 (empty) -> 6 (empty) -> 13
  tree.setText(2, "WORD");
  tree.setText(4, "BELOW A WORD");
  EXPECT_EQ(formatOutline(tree),
            "root: Q?\n"
            "  yes:\n"
            "    no:\n"
            "      yes: DEEP\n"
            "  no: WORD\n"
            "    no: BELOW A WORD\n");
}

TEST(OutlineParse, CommentsBlankLinesCrLfFreeOrderAndTrailingBlanks) {
  const std::string outline =
      "# a comment\r\n"
      "\r\n"
      "root: IS IT BIG?\r\n"
      "   # an indented comment\n"
      "  no: MOUSE  \r\n"  // trailing blanks belong to the text
      "  yes: ELEPHANT\n"
      "\n";
  // The No line comes before Yes and still lands at 2, and MOUSE keeps its two trailing blanks.
  // Comments, indented or not, and blank lines are skipped, and CR LF and LF endings mix freely.
  // The brain is always written with CR LF and with the highest text, 3, as its top.
  EXPECT_EQ(brainOf(outline),
            " 3 \r\n"
            " 1            IS IT BIG?\r\n"
            " 2            MOUSE  \r\n"
            " 3            ELEPHANT\r\n");
}

TEST(OutlineParse, TopGivenOrImplied) {
  EXPECT_EQ(brainOf(""), " 0 \r\n");
  EXPECT_EQ(brainOf("top 0\n"), " 0 \r\n");
  EXPECT_EQ(brainOf("top 9\nroot: DOG\n"), " 9 \r\n 1            DOG\r\n");
  // Empty nodes do not raise the implied top.
  EXPECT_EQ(brainOf("root: Q?\n  yes:\n  no: CAT\n"), " 2 \r\n 1            Q?\r\n 2            CAT\r\n");
  // An empty root writes no record, yet X at node 3 still sets the implied top to 3.
  EXPECT_EQ(brainOf("root:\n  yes: X\n"), " 3 \r\n 3            X\r\n");
}

TEST(OutlineParse, DeepestNodesOfTheTable) {
  // 16 No sides below the root reach 65536; one more No is past 100000.
  std::string outline = "root: Q?\n";
  // Level k is indented 2k blanks and is the No of the level above, so after 16 levels the node is
  // 2^16 = 65536, which becomes the implied top.
  for (int level = 1; level <= 16; ++level) outline += std::string(2 * level, ' ') + "no: Q?\n";
  BrainTree tree;
  ASSERT_TRUE(parseOutline(outline, tree).ok);
  EXPECT_EQ(tree.textAt(65536), "Q?");
  EXPECT_EQ(tree.topIndex(), 65536);

  outline += std::string(34, ' ') + "no: TOO DEEP\n";
  BrainTree tooDeep;
  const tools::OutlineResult r = parseOutline(outline, tooDeep);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.errorLine, 18u);
  EXPECT_NE(r.error.find("131072"), std::string::npos) << r.error;
}

// One malformed outline: name titles the case, line is the 1-based line where parsing must stop,
// and says is a piece the error text must contain.
struct BadOutline {
  const char* name;
  const char* outline;
  std::size_t line;
  const char* says;
};

// Makes gtest print just the case name for a failing parameter rather than the struct's raw bytes.
void PrintTo(const BadOutline& c, std::ostream* os) { *os << c.name; }

class OutlineErrors : public testing::TestWithParam<BadOutline> {};

TEST_P(OutlineErrors, StopAtTheFirstErrorWithItsLine) {
  const BadOutline& c = GetParam();
  BrainTree tree;
  const tools::OutlineResult r = parseOutline(c.outline, tree);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.errorLine, c.line);
  EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
  // The error stays on one line, so it can be printed after a file name and line number.
  EXPECT_EQ(r.error.find('\n'), std::string::npos);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, OutlineErrors,
    testing::Values(
        BadOutline{"NotANode", "root: Q?\n  maybe: X\n", 2, "not a node"},
        BadOutline{"NoColon", "root Q?\n", 1, "not a node"},
        BadOutline{"CapitalLabel", "Root: Q?\n", 1, "not a node"},
        BadOutline{"NoBlankAfterColon", "root:Q?\n", 1, "one blank"},
        BadOutline{"LeadingBlankInText", "root:  Q?\n", 1, "begins with a blank"},
        BadOutline{"CrInText", "root: A\rB\n", 1, "CR"},
        BadOutline{"OddIndent", "root: Q?\n   yes: X\n", 2, "multiple of two"},
        BadOutline{"TabIndent", "root: Q?\n\tyes: X\n", 2, "tab"},
        BadOutline{"JumpTwoLevels", "root: Q?\n    yes: X\n", 2, "more than one level"},
        BadOutline{"SideTwice", "root: Q?\n  yes: A\n  no: B\n  yes: C\n", 4, "given twice (first on line 2)"},
        BadOutline{"SecondRoot", "root: Q?\nroot: R?\n", 2, "second root"},
        BadOutline{"IndentedRoot", "  root: Q?\n", 1, "root must not be indented"},
        BadOutline{"SideAtLevelZero", "root: Q?\nyes: X\n", 2, "needs a node above it"},
        BadOutline{"SideBeforeRoot", "  yes: X\n", 1, "before the root"},
        BadOutline{"TopNotANumber", "top many\n", 1, "whole number"},
        BadOutline{"TopTooBig", "top 100001\n", 1, "whole number"},
        BadOutline{"TopNegative", "top -1\n", 1, "whole number"},
        BadOutline{"TopTwice", "top 3\ntop 4\n", 2, "second 'top'"},
        BadOutline{"TopAfterRoot", "root: Q?\ntop 3\n", 2, "before the root"},
        BadOutline{"TextAboveTop", "top 2\nroot: Q?\n  yes: X\n  no: Y\n", 3, "above 'top 2'"},
        BadOutline{"AkaBeforeRoot", "aka: X\nroot: DOG\n", 1, "needs a word"},
        BadOutline{"AkaBelowQuestion", "root: Q?\n  aka: X\n  yes: A\n  no: B\n", 2, "must follow a word"},
        BadOutline{"AkaBelowDeadEnd", "root: Q?\n  yes: A\n  no: ***\n    aka: X\n", 4, "must follow a word"},
        BadOutline{"AkaAtTheWordsLevel", "root: Q?\n  yes: A\n  aka: X\n  no: B\n", 3, "one level deeper"},
        BadOutline{"AkaOfAnEarlierWord", "root: Q?\n  yes: A\n  no: B\n      aka: X\n", 4, "one level deeper"},
        BadOutline{"AkaEmptyName", "root: Q?\n  yes: A\n    aka: X,, Y\n  no: B\n", 3, "none of them empty"},
        BadOutline{"AkaNoNames", "root: Q?\n  yes: A\n    aka:\n  no: B\n", 3, "needs names"},
        BadOutline{"AkaTwice", "root: Q?\n  yes: A\n    aka: X\n    aka: Y\n  no: B\n", 4, "second 'aka:'"}),
    [](const testing::TestParamInfo<BadOutline>& info) { return info.param.name; });
// clang-format on

// Other names of words: kept beside the tree, never in it, so the brain file is
// the same with and without them; comments may stand between a word and its names.
TEST(OutlineParse, AkaLinesNameTheWordAboveThem) {
  const std::string plain =
      "root: IS IT IN EUROPE?\n  yes: NETHERLANDS\n  no: IS IT AN ISLAND?\n    yes: EAST TIMOR\n"
      "    no: IVORY COAST\n";
  // Same tree, with aka lines added. Names are split at commas with surrounding blanks dropped,
  // and an aka sits one level deeper than its word, even after a comment line.
  const std::string named =
      "root: IS IT IN EUROPE?\n  yes: NETHERLANDS\n    aka: HOLLAND ,THE NETHERLANDS\n"
      "  no: IS IT AN ISLAND?\n    yes: EAST TIMOR\n    # its own name\n      aka: TIMOR-LESTE\n"
      "    no: IVORY COAST\n";
  BrainTree a;
  BrainTree b;
  ASSERT_TRUE(parseOutline(plain, a).ok);
  const tools::OutlineResult r = parseOutline(named, b);
  ASSERT_TRUE(r.ok) << r.error;
  // The brain bytes match because other names never enter the tree.
  EXPECT_EQ(knowledge::formatBrain(a), knowledge::formatBrain(b));
  // Parses plain again into the already filled a, only to check that an outline without aka lines
  // yields no other names.
  EXPECT_TRUE(parseOutline(plain, a).otherNames.empty());
  // Keys are node numbers: NETHERLANDS is the Yes of 1, node 3, and EAST TIMOR is the Yes of 2,
  // node 5.
  const std::map<int, std::vector<std::string>> expected{{3, {"HOLLAND", "THE NETHERLANDS"}}, {5, {"TIMOR-LESTE"}}};
  EXPECT_EQ(r.otherNames, expected);
  // formatOutline writes no aka lines, so b's outline is exactly plain.
  EXPECT_EQ(tools::formatOutline(b), plain);
}

// Random brains in the form the game saves them: brain -> outline -> brain gives
// the same bytes, and outline -> brain -> outline the same outline.
TEST(OutlineRoundTrip, RandomBrainsByteForByte) {
  // A fixed seed builds the same 20 brains on every run, so a failure can be reproduced.
  std::mt19937 rng(20240611);
  // Texts that could trip a parser: the dead end "***", commas and quotes, bytes above 0x7F, a
  // trailing blank, a lone "?", and texts that begin like a comment, a top line or a root line.
  const std::vector<std::string> texts = {
      "IS IT RED?", "DOG",   "***",   "A, B \"C\"", "CAFÉ \xE9\x80\x81", "X?Y", "ENDS IN A BLANK ",
      "?",          "#HASH", "top 5", "root: X"};
  for (int round = 0; round < 20; ++round) {
    BrainTree tree;
    int highest = 0;
    // Grow by lessons from a root, sometimes leaving cells empty or far apart.
    std::vector<int> leaves = {1};
    tree.setText(1, texts[rng() % texts.size()]);
    const int lessons = static_cast<int>(rng() % 40);
    for (int n = 0; n < lessons; ++n) {
      const int pick = static_cast<int>(rng() % leaves.size());
      const int at = leaves[static_cast<std::size_t>(pick)];
      // A leaf past kLastLessonNode is skipped because its sides 2at and 2at+1 would be past the
      // table; the draw still counts, so a round may hold fewer lessons than drawn.
      if (at > BrainTree::kLastLessonNode) continue;
      tree.setText(at, "Q" + std::to_string(n) + "?");
      // About one No side in five is left empty, giving the empty cells that the outline must
      // still place.
      tree.setText(2 * at, rng() % 5 == 0 ? "" : texts[rng() % texts.size()]);
      tree.setText(2 * at + 1, texts[rng() % texts.size()]);
      // The lesson node stops being a leaf and its two new sides become leaves.
      leaves.erase(leaves.begin() + pick);
      leaves.push_back(2 * at);
      leaves.push_back(2 * at + 1);
    }
    // Every fourth round adds a text somewhere in 1000..90999, usually far from any text above it.
    if (round % 4 == 0) tree.setText(static_cast<int>(1000 + rng() % 90000), "STRAY");
    for (int i = 1; i <= BrainTree::kLastIndex; ++i) {
      if (!tree.textAt(i).empty()) highest = i;
    }
    // In about a third of rounds the top is raised by 0 to 49 over the highest text, so that a top
    // line is usually written and must be read back.
    tree.setTopIndex(rng() % 3 == 0 ? highest + static_cast<int>(rng() % 50) : highest);

    const std::string brain = knowledge::formatBrain(tree);
    const std::string outline = outlineOfBrain(brain);
    ASSERT_EQ(brainOf(outline), brain) << outline;
    // The second check shows the outline is canonical: reading it and writing it again gives the
    // same text.
    ASSERT_EQ(outlineOfBrain(brainOf(outline)), outline);
  }
}

TEST(OutlineEncoding, Utf8IsSpottedAndConverted) {
  EXPECT_FALSE(tools::looksLikeUtf8("root: DOG\n"));
  EXPECT_FALSE(tools::looksLikeUtf8("root: CAF\xC9\n"));  // Windows-1252 É
  EXPECT_TRUE(tools::looksLikeUtf8("root: CAF\xC3\x89\n"));

  std::string out;
  std::size_t bad = 0;
  ASSERT_TRUE(tools::utf8OutlineToCp1252("root: CAF\xC3\x89 \xE2\x82\xAC\n", out, &bad));
  EXPECT_EQ(out, "root: CAF\xC9 \x80\n");
  EXPECT_FALSE(tools::utf8OutlineToCp1252("root: Q?\n  yes: \xE2\x88\x9E\n", out, &bad));  // no ∞ in the code page
  EXPECT_EQ(bad, 2u);

  // Every byte of the code page survives show --utf8 | build --utf8.
  std::string all;
  // Every byte from blank up to 0xFF goes out as UTF-8 and comes back; the result must match byte
  // for byte.
  for (int c = 0x20; c < 256; ++c) all += static_cast<char>(c);
  ASSERT_TRUE(tools::utf8OutlineToCp1252(knowledge::cp1252ToUtf8(all), out, &bad));
  EXPECT_EQ(out, all);

  BrainTree tree;
  // Without conversion the UTF-8 bytes still parse as Windows-1252 text, but the result carries
  // one warning that mentions --utf8.
  const tools::OutlineResult r = parseOutline("root: CAF\xC3\x89\n", tree);
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_NE(r.warnings[0].find("--utf8"), std::string::npos);
}
