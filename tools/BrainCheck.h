// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a brain author should know about a brain file: findings and figures.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "knowledge/BrainTree.h"

namespace tools {

// Errors are for the brain author to mend (exit 1); warnings are about the
// wording of questions, which players' lessons may break, and about control
// characters in a text (exit 0); notes are for information.
enum class Severity { Error, Warning, Note };

// What a finding is about; tests and tools match on this, people read the message.
enum class Issue {
  Unloadable,       // the game cannot load the file at all
  IgnoredLines,     // lines after the record that stops the reading
  AboveTop,         // the stopping record lies above the top index: read, then dropped by a save
  PromptRecord,     // a record for cell 0: replaces the prompt, never saved
  DuplicateRecord,  // two records for one cell: the earlier text is lost
  ChangedBySave,    // a text that a save and a load do not give back the same
  Unreachable,      // cells below a node that is not a question
  QuestionLeaf,     // a question with both sides empty
  EmptySide,        // a question with one side empty
  OutsideTable,     // a question whose side lies past the end of the table
  DuplicateWord,    // one word at two or more leaves
  NoRoom,           // a leaf too deep for a lesson
  NamesItself,      // warning: a question names a word below its No side
  NamesWordBelow,   // warning: a question about bordering or nearness names a word below it
  LongQuestion,     // warning: a question too long to say in one breath
  DeadEnd,          // note: a dead end the game can reach
  BlankBrain,       // note: no root question; the first game learns one
  EmptyRecord,      // note: a record without text, dropped by a save
  TrailingBlank,    // note: a text that ends in a blank
  Layout,           // note: bytes that differ from what the game writes
  ControlChars,     // note: a text that holds control characters (escape, bell, tab, ...)
};

struct Finding {
  Severity severity;
  Issue issue;
  std::size_t line = 0;  // 1-based line of the file, 0 when none
  std::string message;   // one line
};

// The longest question, in characters with its "?", that a player hears in one
// breath; longer ones are warned about.
constexpr std::size_t kLongestQuestion = 60;

// Other names of words, by the word's node (an outline's `aka:` lines): a question
// that names one of them names the word.
using OtherNames = std::map<int, std::vector<std::string>>;

// Loads `bytes` as the game loads a brain file, then looks for everything a load
// would ignore or lose and everything that goes wrong in play.
std::vector<Finding> checkBrain(std::string_view bytes);

// Only the findings about the loaded tree (no file layout), for a table in memory.
std::vector<Finding> checkTree(const knowledge::BrainTree& tree, const OtherNames& otherNames = {});

// True when `text` holds `name` as whole words (letters and digits do not go on
// either side of it), in capitals or not.
bool namesWord(std::string_view text, std::string_view name);

struct BrainStats {
  int top = 0;
  int words = 0;      // reachable leaves with a text (dead ends not included)
  int questions = 0;  // reachable questions, the prompt not included
  int deadEnds = 0;
  int emptyLeaves = 0;        // reachable leaves without a text
  int unreachable = 0;        // cells with a text the game never reaches
  int deepest = 0;            // depth of the deepest leaf: the number of questions above it
  double averageDepth = 0;    // over every reachable leaf
  double wordDepth = 0;       // average over the words: the questions before each is guessed
  double leastWordDepth = 0;  // the least wordDepth any tree of that many words has
  int leaves = 0;
  // Room: for each reachable leaf, the lessons that still fit there in a row,
  // however they are answered.
  int leastRoom = 0;
  int leastRoomNode = 0;
  int mostRoom = 0;
  int fullLeaves = 0;  // leaves where no lesson fits
};

BrainStats brainStats(const knowledge::BrainTree& tree);

// The least average number of questions before a guess for `words` words, that of
// a balanced tree: every word at depth k or k + 1, where 2^k <= words < 2^(k+1).
double leastAverageDepth(int words);

// What makes two words the same word for the duplicate check: capitals, trailing
// blanks ignored.
std::string wordKey(std::string_view text);

// The lessons that fit in a row at leaf `index` whichever way each is answered:
// every index the word can move to must stay at or below 49999.
int lessonRoom(int index);

}  // namespace tools
