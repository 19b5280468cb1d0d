// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Brains for the tools' tests, written as outlines the way authors write them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "knowledge/BrainFile.h"
#include "knowledge/BrainTree.h"
#include "tools/BrainOutline.h"

namespace tools::testing {

// Fills `tree` from the outline, which must parse.
inline void fillFromOutline(std::string_view outline, knowledge::BrainTree& tree) {
  const tools::OutlineResult r = tools::parseOutline(outline, tree);
  EXPECT_TRUE(r.ok) << "line " << r.errorLine << ": " << r.error;
}

// The bytes of the brain file the outline describes.
inline std::string brainOf(std::string_view outline) {
  knowledge::BrainTree tree;
  fillFromOutline(outline, tree);
  return knowledge::formatBrain(tree);
}

}  // namespace tools::testing
