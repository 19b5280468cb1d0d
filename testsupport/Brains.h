// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Brain fixtures: the bytes of a brain file made from its records, written the
// way the game writes them (knowledge::formatBrain's top line and records).
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace testsupport {

// One record: the node's index and its text.
using Record = std::pair<int, std::string>;

// The top line " N \r\n" of a brain whose highest index is `top`.
std::string topLine(int top);
// One record line, its text at column 15.
std::string recordLine(int index, std::string_view text);
// A whole brain: the top line (`top`, or the highest index given when -1),
// then the records in the order given.
std::string brainBytes(std::initializer_list<Record> records, int top = -1);
// The same written to `path`; false if it cannot be written.
bool writeBrain(const std::filesystem::path& path, std::initializer_list<Record> records, int top = -1);

}  // namespace testsupport
