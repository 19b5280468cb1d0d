// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Graphviz picture of a brain.
#include "tools/BrainDot.h"

#include <vector>

#include "knowledge/Cp1252.h"

namespace tools {

using knowledge::BrainTree;
using knowledge::NodeKind;

namespace {

// Cells are numbered from 1, and cell i has its No side at 2i and its Yes side at 2i+1; the
// vectors below are indexed directly by cell number up to this bound.
constexpr int kLast = BrainTree::kLastIndex;

// A dot string literal's inside: UTF-8, with quotes and backslashes escaped and
// control bytes shown as blanks.
std::string escaped(std::string_view cp1252) {
  std::string out;
  // Blanking and conversion come before escaping. Quote and backslash are ASCII, so they reach the
  // loop unchanged and get exactly one backslash each.
  for (char c : knowledge::cp1252ToUtf8(knowledge::blankControls(cp1252))) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

std::string formatDot(const BrainTree& tree, std::string_view title) {
  std::vector<char> has(kLast + 1, 0);
  // Runs from the last cell down, so both children of i are already settled when i is reached. For
  // example, a text only at 6 marks 6, then 3, then 1.
  for (int i = kLast; i >= 1; --i) {
    has[i] = !tree.textAt(i).empty() || (2 * i <= kLast && has[2 * i]) || (2 * i + 1 <= kLast && has[2 * i + 1]);
  }
  std::vector<char> reachable(kLast + 1, 0);
  std::vector<char> drawn(kLast + 1, 0);
  // Only the root is reachable by itself; every other cell inherits reachability through an
  // unbroken chain of question parents.
  reachable[1] = 1;

  std::string out = "digraph brain {\n";
  out += "  label=\"" + escaped(title) + "\";\n  labelloc=t;\n  fontname=\"DejaVu Sans\";\n";
  out += "  node [shape=box, fontname=\"DejaVu Sans\", fontsize=10];\n";
  out += "  edge [fontname=\"DejaVu Sans\", fontsize=9];\n";

  // Index order visits every parent before its children.
  for (int i = 1; i <= kLast; ++i) {
    if (i == 1) {
      drawn[i] = has[1];
    } else {
      const int parent = i / 2;
      const bool questionParent = tree.kindAt(parent) == NodeKind::Question;
      // An empty cell with no text below is still drawn when it is a side of a drawn question, and
      // it gets a dashed box.
      drawn[i] = has[i] || (drawn[parent] && questionParent);
      reachable[i] = reachable[parent] && questionParent;
    }
    if (!drawn[i]) continue;
    const std::string& text = tree.textAt(i);
    const NodeKind kind = tree.kindAt(i);
    // The label's backslash-n is dot's line break, putting the cell number above the text.
    std::string attrs = "label=\"" + std::to_string(i) + "\\n" + escaped(text) + "\"";
    if (text.empty()) {
      attrs += ", style=dashed";
    } else if (kind == NodeKind::Question) {
      attrs += ", style=rounded";
    } else if (kind == NodeKind::DeadEnd) {
      attrs += ", shape=octagon";
    }
    if (!reachable[i]) attrs += ", color=gray60, fontcolor=gray50";
    out += "  n" + std::to_string(i) + " [" + attrs + "];\n";
    if (i != 1) {
      // The odd child is the Yes side; for example, n3 -> n7 is labelled yes and n3 -> n6 no.
      out += "  n" + std::to_string(i / 2) + " -> n" + std::to_string(i) + " [label=\"" + (i % 2 == 1 ? "yes" : "no") +
             "\"];\n";
    }
  }
  out += "}\n";
  return out;
}

}  // namespace tools
