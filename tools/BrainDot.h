// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A Graphviz picture of a brain's tree, in the dot language.
#pragma once

#include <string>
#include <string_view>

#include "knowledge/BrainTree.h"

namespace tools {

// One box per cell with a text, per empty cell on the way to one, and per empty
// side of a question; edges labelled yes and no. Questions are rounded boxes,
// words plain boxes, dead ends octagons, empty sides dashed, and cells the game
// can never reach grey. Texts are turned from Windows-1252 into UTF-8.
std::string formatDot(const knowledge::BrainTree& tree, std::string_view title);

}  // namespace tools
