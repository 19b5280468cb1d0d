// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The reviewer's table: which words are listed below which side of which
// question, in what order, and texts that would break a row.
#include <gtest/gtest.h>

#include "tools/BrainOutline.h"
#include "tools/BrainTable.h"
#include "tools/tests/Outlines.h"

namespace {

std::string tableOf(std::string_view outline) {
  knowledge::BrainTree tree;
  tools::testing::fillFromOutline(outline, tree);
  return tools::formatTable(tree);
}

}  // namespace

TEST(BrainTable, EveryWordBelowEveryQuestionBySide) {
  // Dead ends and empty leaves are no words; cells below a word are never
  // reached and stay out; the words of each side come in outline order.
  const std::string table = tableOf(
      "root: IS IT AN ANIMAL?\n"
      "  yes: DOES IT BARK?\n"
      "    yes: DOG\n"
      "    no: DOES IT PURR?\n"
      "      yes: CAT\n"
      "      no: MOUSE\n"
      "  no: IS IT A VEGETABLE?\n"
      "    yes: CARROT\n"
      "      yes: HIDDEN\n"
      "    no: IS IT HARD?\n"
      "      yes: ***\n"
      "      no:\n");
  EXPECT_EQ(table,
            "node\tquestion\tanswer\tword\n"
            "1\tIS IT AN ANIMAL?\tY\tDOG\n"
            "1\tIS IT AN ANIMAL?\tY\tCAT\n"
            "1\tIS IT AN ANIMAL?\tY\tMOUSE\n"
            "1\tIS IT AN ANIMAL?\tN\tCARROT\n"
            "2\tIS IT A VEGETABLE?\tY\tCARROT\n"
            "3\tDOES IT BARK?\tY\tDOG\n"
            "3\tDOES IT BARK?\tN\tCAT\n"
            "3\tDOES IT BARK?\tN\tMOUSE\n"
            "6\tDOES IT PURR?\tY\tCAT\n"
            "6\tDOES IT PURR?\tN\tMOUSE\n");
}

TEST(BrainTable, BrainsWithoutAQuestionHaveOnlyTheHeader) {
  for (const char* outline : {"", "top 0\n", "root: ALONE\n", "root: ***\n"}) {
    EXPECT_EQ(tableOf(outline), "node\tquestion\tanswer\tword\n") << outline;
  }
}

TEST(BrainTable, TextsKeepTheirBytesButNotTheirTabs) {
  // Windows-1252 bytes and trailing blanks stay; a tab or a CR would split a
  // row or a line and becomes a blank.
  const std::string table = tableOf(
      "root: IS IT CAF\xC9\tNOIR?\n"
      "  yes: CR\xC8ME \n"
      "  no: ***\n");
  EXPECT_EQ(table,
            "node\tquestion\tanswer\tword\n"
            "1\tIS IT CAF\xC9 NOIR?\tY\tCR\xC8ME \n");
}

TEST(BrainTable, DeepPathsAndSidesPastTheTable) {
  // Questions at 1, 3, 7, ..., 65535, always on the Yes side; the last one's
  // sides lie past the table, so nothing is listed below it. DEEP, the No child
  // of 32767, has one row for each of the 15 questions on its path.
  knowledge::BrainTree tree;
  for (int node = 1; node <= 65535; node = 2 * node + 1) tree.setText(node, "Q" + std::to_string(node) + "?");
  tree.setText(65534, "DEEP");
  tree.setTopIndex(65535);
  const std::vector<tools::TableRow> rows = tools::brainTable(tree);
  ASSERT_EQ(rows.size(), 15u);
  int expected = 1;
  for (const tools::TableRow& row : rows) {
    EXPECT_EQ(row.node, expected);
    EXPECT_EQ(row.answer, row.node != 32767 ? knowledge::Answer::Yes : knowledge::Answer::No);
    EXPECT_EQ(row.wordNode, 65534);
    expected = 2 * expected + 1;
  }
}
