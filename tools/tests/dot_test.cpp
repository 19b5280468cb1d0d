// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Graphviz picture: which cells become boxes, their shapes, and texts made
// safe for the dot language.
#include <gtest/gtest.h>

#include "tools/BrainDot.h"
#include "tools/tests/Outlines.h"

namespace {

std::string dotOf(std::string_view outline) {
  knowledge::BrainTree tree;
  tools::testing::fillFromOutline(outline, tree);
  return tools::formatDot(tree, "T\xC9ST");
}

bool has(const std::string& dot, const std::string& line) { return dot.find("  " + line + "\n") != std::string::npos; }

}  // namespace

TEST(BrainDot, BoxesEdgesAndShapes) {
  const std::string dot = dotOf(
      "root: IS IT \"BIG\"?\n"
      "  yes: CAF\xC9 \\ X\n"
      "  no: S?\n"
      "    yes: ***\n"
      "    no:\n"
      "      no: LOST\n");
  EXPECT_EQ(dot.rfind("digraph brain {\n", 0), 0u);
  EXPECT_TRUE(has(dot, "label=\"T\xC3\x89ST\";"));
  EXPECT_TRUE(has(dot, "n1 [label=\"1\\nIS IT \\\"BIG\\\"?\", style=rounded];"));
  EXPECT_TRUE(has(dot, "n3 [label=\"3\\nCAF\xC3\x89 \\\\ X\"];"));  // UTF-8, backslash doubled
  EXPECT_TRUE(has(dot, "n1 -> n3 [label=\"yes\"];"));
  EXPECT_TRUE(has(dot, "n1 -> n2 [label=\"no\"];"));
  EXPECT_TRUE(has(dot, "n5 [label=\"5\\n***\", shape=octagon];"));
  EXPECT_TRUE(has(dot, "n4 [label=\"4\\n\", style=dashed];"));                        // the empty side of a question
  EXPECT_TRUE(has(dot, "n8 [label=\"8\\nLOST\", color=gray60, fontcolor=gray50];"));  // never reached
  EXPECT_EQ(dot.find("n9 "), std::string::npos);  // the empty sides of words are not drawn
  EXPECT_EQ(dot.substr(dot.size() - 2), "}\n");
}

TEST(BrainDot, BlankBrainIsAnEmptyGraph) {
  const std::string dot = dotOf("");
  EXPECT_EQ(dot.find(" n1 "), std::string::npos);
  EXPECT_EQ(dot.substr(dot.size() - 2), "}\n");
}
