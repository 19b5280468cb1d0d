// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The node table: node kinds, navigation, the lesson and the table's bounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "knowledge/BrainTree.h"
#include "knowledge/Cp1252.h"

using knowledge::Answer;
using knowledge::answerTo;
using knowledge::BrainTree;
using knowledge::kindOf;
using knowledge::NodeKind;

TEST(NodeKinds, DecidedByExactTextRules) {
  struct Case {
    const char* text;
    NodeKind kind;
  } cases[] = {
      {"***", NodeKind::DeadEnd},
      {"***?", NodeKind::Question},
      {" ***", NodeKind::Word},
      {"*** ", NodeKind::Word},
      {"IS IT RED?", NodeKind::Question},
      {"IS IT RED? ", NodeKind::Word},
      {"?", NodeKind::Question},
      {"", NodeKind::Word},
      {"DOG", NodeKind::Word},
      {"**", NodeKind::Word},
  };
  for (const Case& c : cases) EXPECT_EQ(kindOf(c.text), c.kind) << '"' << c.text << '"';
}

TEST(BrainTreeTest, FreshTableIsAllEmptyWords) {
  BrainTree tree;
  EXPECT_EQ(tree.topIndex(), 0);
  EXPECT_EQ(tree.nodeIndex(), 0);
  for (int i : {0, 1, 2, 50000, 100000}) {
    EXPECT_EQ(tree.textAt(i), "");
    EXPECT_EQ(tree.kindAt(i), NodeKind::Word);
  }
}

TEST(BrainTreeTest, PromptNamesTheBrainWithOneBlankEachSide) {
  BrainTree tree;
  tree.setPrompt("Word");
  EXPECT_EQ(tree.textAt(0), "Think of a Word and I will try to Guess it, ready?");
  EXPECT_EQ(tree.kindAt(0), NodeKind::Question);
  tree.setPrompt("");
  EXPECT_EQ(tree.textAt(0), "Think of a  and I will try to Guess it, ready?");
}

TEST(BrainTreeTest, AnswersMoveToHeapChildren) {
  BrainTree tree;
  tree.followAnswer(Answer::No);
  EXPECT_EQ(tree.nodeIndex(), 0) << "No at the prompt stays at the prompt";
  tree.followAnswer(Answer::Yes);
  EXPECT_EQ(tree.nodeIndex(), 1);
  tree.followAnswer(Answer::No);
  EXPECT_EQ(tree.nodeIndex(), 2);
  tree.followAnswer(Answer::Yes);
  EXPECT_EQ(tree.nodeIndex(), 5);
  tree.resetToPrompt();
  EXPECT_EQ(tree.nodeIndex(), 0);
}

// Walks to a node index by the answers that lead there from the root.
static void walkTo(BrainTree& tree, int index) {
  tree.resetToPrompt();
  tree.followAnswer(Answer::Yes);
  int bits = 0;
  while ((index >> (bits + 1)) != 0) ++bits;
  for (int b = bits - 1; b >= 0; --b) tree.followAnswer(answerTo(index >> b));
  ASSERT_EQ(tree.nodeIndex(), index);
}

TEST(BrainTreeTest, AnswersPastTheTableAreRecognisableAndGoNoFurther) {
  BrainTree tree;
  walkTo(tree, 50000);
  EXPECT_FALSE(tree.isPastTable());
  tree.followAnswer(Answer::No);
  EXPECT_EQ(tree.nodeIndex(), 100000);
  EXPECT_FALSE(tree.isPastTable());
  walkTo(tree, 50000);
  tree.followAnswer(Answer::Yes);
  EXPECT_EQ(tree.nodeIndex(), 100001);
  EXPECT_TRUE(tree.isPastTable());
  EXPECT_EQ(tree.textAt(tree.nodeIndex()), "");
  for (int i = 0; i < 80; ++i) tree.followAnswer(Answer::Yes);  // no overflow, no movement
  EXPECT_EQ(tree.nodeIndex(), 100001);
}

TEST(BrainTreeTest, IndicesOutsideTheTableAreNeverWritten) {
  BrainTree tree;
  EXPECT_FALSE(tree.setText(-1, "X"));
  EXPECT_FALSE(tree.setText(100001, "X"));
  EXPECT_TRUE(tree.setText(100000, "LAST"));
  EXPECT_EQ(tree.textAt(100000), "LAST");
  EXPECT_EQ(tree.textAt(100001), "");
  EXPECT_EQ(tree.textAt(-5), "");
}

struct LessonCase {
  int node;
  Answer answer;
  int topBefore;
  const char* guessed;
  const char* newWord;
  const char* noChild;
  const char* yesChild;
  int topAfter;
};

TEST(BrainTreeTest, LessonPutsWordsAndQuestionInPlace) {
  const LessonCase cases[] = {
      {1, Answer::No, 1, "DOG", "CAT", "CAT", "DOG", 3},
      {1, Answer::Yes, 0, "", "CAT", "", "CAT", 3},  // the root of an empty brain
      {5, Answer::Yes, 5, "DOG", "CAT", "DOG", "CAT", 11},
      {3, Answer::No, 15, "DOG", "CAT", "CAT", "DOG", 15},
      {9, Answer::Yes, 15, "DOG", "CAT", "DOG", "CAT", 19},
      {4, Answer::Yes, 9, "DOG", "DOG", "DOG", "DOG", 9},  // same word on both sides
      {4, Answer::Yes, 9, "DOG", "", "DOG", "", 9},        // an empty new word
      {49999, Answer::No, 1, "DOG", "CAT", "CAT", "DOG", 99999},
  };
  for (const LessonCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "node " << c.node << " answer " << letterOf(c.answer));
    BrainTree tree;
    tree.setTopIndex(c.topBefore);
    tree.setText(c.node, c.guessed);
    tree.setText(2 * c.node, "OLD NO");
    tree.setText(2 * c.node + 1, "OLD YES");
    walkTo(tree, c.node);
    ASSERT_TRUE(tree.learnWord(c.answer, c.newWord, "DOES IT PURR?"));
    EXPECT_EQ(tree.textAt(c.node), "DOES IT PURR?");
    EXPECT_EQ(tree.textAt(2 * c.node), c.noChild);
    EXPECT_EQ(tree.textAt(2 * c.node + 1), c.yesChild);
    EXPECT_EQ(tree.topIndex(), c.topAfter);
    EXPECT_EQ(tree.nodeIndex(), c.node) << "the lesson leaves nodeIndex to the caller";
  }
}

TEST(BrainTreeTest, LessonThatCannotFitIsRefusedAndWritesNothing) {
  for (int node : {0, 50000, 50001, 100000}) {
    SCOPED_TRACE(node);
    BrainTree tree;
    tree.setTopIndex(7);
    if (node > 0) walkTo(tree, node);
    tree.setText(node, "DOG");
    EXPECT_FALSE(tree.learnWord(Answer::Yes, "CAT", "DOES IT PURR?"));
    EXPECT_EQ(tree.textAt(node), "DOG");
    EXPECT_EQ(tree.topIndex(), 7);
  }
  EXPECT_TRUE(BrainTree::lessonFits(49999));
  EXPECT_FALSE(BrainTree::lessonFits(50000));
}

TEST(Cp1252, UpperCaseRuleOfTheCodePage) {
  struct Case {
    unsigned char in, out;
    // clang-format off
  } cases[] = {
      {'a', 'A'}, {'z', 'Z'}, {'A', 'A'}, {'5', '5'}, {'?', '?'}, {13, 13},
      {0xE0, 0xC0},  // à
      {0xFE, 0xDE},  // þ
      {0xF7, 0xF7},  // ÷ stays
      {0x9A, 0x8A},  // š
      {0x9C, 0x8C},  // œ
      {0x9E, 0x8E},  // ž
      {0xFF, 0x9F},  // ÿ
      {0xB5, 0xB5},  // µ stays
      {0xDF, 0xDF},  // ß stays
      {0x83, 0x83},  // ƒ stays
      {0xAA, 0xAA}, {0xBA, 0xBA},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(knowledge::upperCp1252(c.in), c.out) << int(c.in);
  EXPECT_EQ(knowledge::upperCp1252(std::string_view("bob")), "BOB");
}

TEST(Cp1252, ConvertsBothWaysForEveryByte) {
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(knowledge::utf8ToCp1252(knowledge::cp1252ToUtf8(one)), one) << b;
  }
  EXPECT_EQ(knowledge::cp1252ToUtf8("\xC9\x92\x80"), "\xC3\x89\xE2\x80\x99\xE2\x82\xAC");  // É ’ €
  EXPECT_EQ(knowledge::utf8ToCp1252("\xE6\x97\xA5 ok \xF0\x9F\x98\x80"), "? ok ?");
  EXPECT_EQ(knowledge::utf8ToCp1252("bad \xC3"), "bad ?");
}

// Typed letters that the code page lacks become their base letter; nothing
// typed is dropped.
TEST(Cp1252, TypedLettersFoldToTheirBaseLetter) {
  struct Case {
    const char* typed;  // UTF-8
    const char* taken;  // Windows-1252
  };
  // clang-format off
  const Case cases[] = {
      {"\xC5\x82\xC3\xB3""d\xC5\xBA", "l\xF3""dz"},                    // łódź: ł by the list, ó kept, ź decomposed
      {"\xC5\x91\xC4\x9F\xC8\x99\xC5\x88", "ogsn"},                    // ő ğ ș ň
      {"\xC5\x81\xC4\x90\xC4\x91\xC4\xA7\xC4\xB1", "LDdhi"},          // Ł Đ đ ħ ı
      {"\xC7\x98", "\xFC"},                                            // ǘ: its decomposition ü is in the page
      {"\xE1\xBA\xA0", "A"},                                           // Ạ
      {"\xE2\x84\xAA\xE2\x84\xAB", "K\xC5"},                           // the Kelvin and Angstrom signs
      {"caf\xC3\xA9 \xE2\x82\xAC \xC5\x93", "caf\xE9 \x80 \x9C"},        // the page's own: é € œ
      {"\xE6\x97\xA5 \xCE\xB1 \xE2\x89\xA0 \xF0\x9F\x98\x80", "? ? ? ?"}, // 日 α ≠ 😀: no base letter in the page
      {"bad \xC3", "bad ?"},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(knowledge::typedToCp1252(c.typed), c.taken) << c.typed;
  // Then the upper-case rule, as the boxes apply it.
  EXPECT_EQ(knowledge::upperCp1252(knowledge::typedToCp1252("\xC5\x82\xC3\xB3"
                                                            "d\xC5\xBA")),
            "L\xD3"
            "DZ");
}

// File names come from the file system in UTF-8; a name that is not UTF-8 is
// kept as it is rather than turned into question marks.
TEST(Cp1252, FileNamesInTheCodePage) {
  struct Case {
    std::string name, cp1252;
    // clang-format off
  } cases[] = {
      {"Word.brn", "Word.brn"},
      {"Caf\xC3\xA9.brn", "Caf\xE9.brn"},                    // é
      {"\xE2\x82\xAC and \xC5\x93.brn", "\x80 and \x9C.brn"},  // € and œ
      {"\xE6\x97\xA5\xF0\x9F\x98\x80.brn", "??.brn"},         // none in the code page
      {"Caf\xE9.brn", "Caf\xE9.brn"},                        // already Windows-1252: not UTF-8
      {"\xC3.brn", "\xC3.brn"},                              // cut short
      {"\xC0\xAF.brn", "\xC0\xAF.brn"},                        // overlong
      {"\xED\xA0\x80.brn", "\xED\xA0\x80.brn"},                // a surrogate
      {"\xF4\x90\x80\x80.brn", "\xF4\x90\x80\x80.brn"},          // above U+10FFFF
      {"\x80.brn", "\x80.brn"},                              // a lone continuation byte
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(knowledge::fileNameToCp1252(c.name), c.cp1252) << c.name;
}

namespace {
int nonEmptyCells(const BrainTree& tree) {
  int n = 0;
  for (int i = 1; i <= BrainTree::kLastIndex; ++i) n += !tree.textAt(i).empty();
  return n;
}
}  // namespace

// Clearing visits only the cells that got a text; whichever way a text came in
// (a record, a lesson, a swap with another table), clearing empties it.
TEST(BrainTreeTest, ClearingEmptiesEveryCellThatGotATextAndKeepsThePrompt) {
  BrainTree tree;
  tree.setPrompt("Word");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    tree.setTopIndex(100000);
    for (int i : {1, 7, 7, 99999, 100000}) tree.setText(i, "W" + std::to_string(i));
    tree.setText(5, "GONE");
    tree.setText(5, "");
    tree.setText(5, "BACK");
    walkTo(tree, 9);  // an empty word: the lesson writes 9, 18 and 19
    ASSERT_TRUE(tree.learnWord(Answer::Yes, "CAT", "DOES IT PURR?"));

    BrainTree other;
    other.setText(12345, "FROM ELSEWHERE");
    other.setText(7, "SEVEN");
    other.swap(tree);  // tree now holds other's cells; other holds the ones above
    tree.clearCells();
    other.clearCells();
    EXPECT_EQ(nonEmptyCells(tree), 0);
    EXPECT_EQ(nonEmptyCells(other), 0);
    tree.swap(other);
    EXPECT_EQ(tree.textAt(0), "Think of a Word and I will try to Guess it, ready?");
  }
}

// The cells the writer puts in a file: the ones holding a text, in rising
// order, whether the table is filled densely (looked through cell by cell) or
// sparsely far below its top (the written cells, sorted).
TEST(BrainTreeTest, TextIndexesListFilledCellsInOrder) {
  struct Case {
    const char* name;
    std::vector<int> writes;  // written in this order; a negative index empties the cell again
    int last;
    std::vector<int> expected;
  };
  // clang-format off
  const Case cases[] = {
      {"empty table",            {},                                 100000, {}},
      {"dense",                  {3, 1, 2, 5},                       5,      {1, 2, 3, 5}},
      {"sparse, deep",           {99999, 7, 65535, 2},               100000, {2, 7, 65535, 99999}},
      {"cells above last",       {99999, 7, 65535, 2},               65534,  {2, 7}},
      {"emptied cells left out", {40000, 3, -40000, 90000},          100000, {3, 90000}},
      {"written twice",          {60000, 60000, 4},                  100000, {4, 60000}},
      {"last below one",         {1, 2},                             0,      {}},
  };
  // clang-format on
  for (const Case& c : cases) {
    BrainTree tree;
    for (const int w : c.writes) tree.setText(w < 0 ? -w : w, w < 0 ? "" : "X" + std::to_string(w));
    EXPECT_EQ(tree.textIndexes(c.last), c.expected) << c.name;
  }
}
