// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Brain files: the exact bytes written, what the reader makes of every kind of
// input, all-or-nothing loads, and saves that never lose the old brain.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "knowledge/BrainFile.h"
#include "testsupport/Brains.h"
#include "testsupport/Files.h"

namespace fs = std::filesystem;
using knowledge::Answer;
using knowledge::BrainFile;
using knowledge::BrainTree;

namespace {

using testsupport::readAll;
using testsupport::TempFolder;
using testsupport::writeAll;

// A full brain: every cell 1..100000 holds a text of about 30 characters.
void fillFull(BrainTree& tree) {
  // The top goes to kLastIndex first because the writer puts out only cells up to the top index,
  // so every one of the 100000 cells is written.
  tree.setTopIndex(BrainTree::kLastIndex);
  for (int i = 1; i <= BrainTree::kLastIndex; ++i) {
    // Each text is 31 characters plus the digits, and each record adds 14 leading columns and a
    // CRLF, so a full brain comes to about 5 MB, far past the 4096-byte limit used below.
    tree.setText(i, "NODE NUMBER " + std::to_string(i) + " OF THE FULL BRAIN?");
  }
}

}  // namespace

// The top line is a blank, the top index and a blank. Each record is a blank, its index, blanks up
// to the fifteenth column, the text and a CRLF.
TEST(BrainFormat, FourLineExampleByteForByte) {
  BrainTree tree;
  tree.setTopIndex(3);
  tree.setText(1, "IS IT AN ANIMAL?");
  tree.setText(2, "ROCK");
  tree.setText(3, "DOG");
  EXPECT_EQ(knowledge::formatBrain(tree),
            " 3 \r\n"
            " 1            IS IT AN ANIMAL?\r\n"
            " 2            ROCK\r\n"
            " 3            DOG\r\n");
}

// A find('X') result of 14 is zero-based, so the text starts in column 15 whatever the index
// width: " 7" is followed by 12 blanks and " 100000" by 7.
TEST(BrainFormat, TextStartsAtColumn15ForEveryIndexWidth) {
  for (int index : {1, 7, 99, 12345, 99999, 100000}) {
    const std::string line = knowledge::formatRecord(index, "X");
    EXPECT_EQ(line.find('X'), 14u) << index;
    EXPECT_EQ(line.substr(0, 1 + std::to_string(index).size()), " " + std::to_string(index));
  }
  EXPECT_EQ(knowledge::formatRecord(7, "T"), " 7            T\r\n");
  EXPECT_EQ(knowledge::formatRecord(100000, "T"), " 100000       T\r\n");
}

// Cell 0 (the prompt), cell 6 above the top and the empty cells 1, 3 and 4 are left out. Each CR
// and LF inside a text becomes one blank, and blanks and quotes at either end are written as they
// are.
TEST(BrainFormat, WritesOnlyNonEmptyCellsUpToTopAndNeverBreaksALine) {
  BrainTree tree;
  tree.setTopIndex(5);
  tree.setText(0, "PROMPT?");
  tree.setText(2, "TWO\r\nLINES\n");
  tree.setText(5, "  KEEP, \"AS\" IS  ");
  tree.setText(6, "PAST TOP");
  EXPECT_EQ(knowledge::formatBrain(tree),
            " 5 \r\n"
            " 2            TWO  LINES \r\n"
            " 5              KEEP, \"AS\" IS  \r\n");
}

// One reader input: its raw bytes, plus the top index and cells the tree must hold once they are
// parsed.
struct ParseCase {
  const char* name;
  std::string bytes;
  int top;
  std::vector<std::pair<int, std::string>> cells;  // every non-empty cell 1..100000
};

TEST(BrainReader, ReadsEveryAcceptableInput) {
  // This record is far longer than any other here, and the expected cell must still hold all 70000
  // characters.
  const std::string longText(70000, 'L');
  // clang-format off
  const ParseCase cases[] = {
      {"top line only", " 0 \r\n", 0, {}},
      {"example", " 3 \r\n 1            IS IT AN ANIMAL?\r\n 2            ROCK\r\n 3            DOG\r\n", 3,
       {{1, "IS IT AN ANIMAL?"}, {2, "ROCK"}, {3, "DOG"}}},
      {"stops after the first index at least top", " 5 \r\n 1 A\r\n 7 B\r\n 3 C\r\n", 5, {{1, "A"}, {7, "B"}}},
      {"top 0 reads no record", " 0 \r\n 1 A\r\n", 0, {}},
      {"later duplicate wins", " 9 \r\n 2 A\r\n 2 B\r\n 9 C\r\n", 9, {{2, "B"}, {9, "C"}}},
      {"ends before the stopping record", " 9 \r\n 1 A\r\n 3 B\r\n", 9, {{1, "A"}, {3, "B"}}},
      {"LF line ends", " 3 \n 1 Q?\n 3 W\n", 3, {{1, "Q?"}, {3, "W"}}},
      {"no line end at the end", " 3 \r\n 1 Q?\r\n 3 W", 3, {{1, "Q?"}, {3, "W"}}},
      {"commas, quotes, trailing blanks kept", " 2 \r\n 2            \"A\", B ,C  \r\n", 2, {{2, "\"A\", B ,C  "}}},
      {"leading blanks of a text are lost", " 2 \r\n 2               X\r\n", 2, {{2, "X"}}},
      {"control bytes and NUL kept", std::string(" 2 \r\n 2 A\0B\x01\tC\r\n", 17), 2,
       {{2, std::string("A\0B\x01\tC", 6)}}},
      {"a very long line", " 2 \r\n 2 " + longText + "\r\n", 2, {{2, longText}}},
      {"index with no text", " 4 \r\n 2\r\n 4 W\r\n", 4, {{4, "W"}}},
      {"index followed by a comma", " 4 \r\n 4,\"W\"\r\n", 4, {{4, "\"W\""}}},
      {"the last cell", " 100000 \r\n 100000       END\r\n", 100000, {{100000, "END"}}},
      {"blank lines between records", " 3 \r\n\r\n 1 A\r\n\r\n\r\n 3 B\r\n", 3, {{1, "A"}, {3, "B"}}},
      {"CR-only line ends", " 7 \r 1            Q?\r 2            A\r 7            B\r", 7,
       {{1, "Q?"}, {2, "A"}, {7, "B"}}},
      {"CR CR LF line ends (converted twice)", " 7 \r\r\n 1            Q?\r\r\n 2            A\r\r\n 7            B\r\r\n",
       7, {{1, "Q?"}, {2, "A"}, {7, "B"}}},
      {"mixed line ends", " 7 \n 1 Q?\r 2 A\r\n 3 B\n\r 7 C", 7, {{1, "Q?"}, {2, "A"}, {3, "B"}, {7, "C"}}},
      {"a lone CR inside a text ends it", " 7 \r\n 2 A\r3 B\r\n 7 C\r\n", 7, {{2, "A"}, {3, "B"}, {7, "C"}}},
  };
  // clang-format on
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.name);
    BrainTree tree;
    std::string error;
    // ASSERT ends the test at the first case that fails to parse and prints the reader's error.
    ASSERT_TRUE(knowledge::parseBrain(c.bytes, tree, &error)) << error;
    EXPECT_EQ(tree.topIndex(), c.top);
    std::vector<std::pair<int, std::string>> cells;
    // Only cells 1..100000 are compared, so a record 0 would not show here; the next test checks
    // the prompt cell.
    for (int i = 1; i <= BrainTree::kLastIndex; ++i) {
      if (!tree.textAt(i).empty()) cells.emplace_back(i, tree.textAt(i));
    }
    EXPECT_EQ(cells, c.cells);
  }
}

// The file's record 0 takes the place of the prompt built from the name "Odd", and the root record
// after it is read as usual.
TEST(BrainReader, RecordZeroReplacesThePromptUntilTheNextLoad) {
  TempFolder folder;
  writeAll(folder.path() / "Odd.brn", " 1 \r\n 0            CUSTOM PROMPT?\r\n 1 ROOT\r\n");
  BrainTree tree;
  BrainFile file(tree, folder.path());
  ASSERT_TRUE(file.loadBrain("Odd.brn"));
  EXPECT_EQ(tree.textAt(0), "CUSTOM PROMPT?");
  EXPECT_EQ(tree.textAt(1), "ROOT");
}

// Each bad input must fail with an error that is non-empty and one line long; a bad record after a
// good one still fails the whole parse.
TEST(BrainReader, RejectsWhatIsNotABrainWithOneLine) {
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"blank", "  \r\n\r\n"},
      {"top not a number", "DOG\r\n"},
      {"top with letters", " 12a \r\n"},
      {"top too large", " 100001 \r\n"},
      {"top negative", " -3 \r\n"},
      {"index not a number", " 5 \r\n 1 A\r\n X B\r\n"},
      {"index too large", " 5 \r\n 100001 A\r\n"},
      {"index negative", " 5 \r\n -1 A\r\n"},
      {"huge number", " 99999999999999999999 \r\n"},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    BrainTree tree;
    std::string error;
    EXPECT_FALSE(knowledge::parseBrain(bytes, tree, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

// The name is the file name without its last four characters, the ".brn", and it goes into the
// prompt between single blanks.
TEST(BrainFileTest, LoadSetsNamePromptAndStartsAtThePrompt) {
  TempFolder folder;
  writeAll(folder.path() / "Word.brn", " 3 \r\n 1 Q?\r\n 2 ROCK\r\n 3 DOG\r\n");
  writeAll(folder.path() / ".brn", " 0 \r\n");
  BrainTree tree;
  BrainFile file(tree, folder.path());
  ASSERT_TRUE(file.loadBrain("Word.brn"));
  EXPECT_EQ(file.brainFile(), "Word.brn");
  EXPECT_EQ(file.brainName(), "Word");
  EXPECT_EQ(tree.textAt(0), "Think of a Word and I will try to Guess it, ready?");
  // This moves to node 1, so the next load can be seen to return the walk to the prompt.
  tree.followAnswer(Answer::Yes);
  ASSERT_TRUE(file.loadBrain(".brn"));  // a name of exactly four characters
  EXPECT_EQ(file.brainName(), "");
  EXPECT_EQ(tree.textAt(0), "Think of a  and I will try to Guess it, ready?");
  EXPECT_EQ(tree.nodeIndex(), 0);
}

// The prompt is said in Windows-1252 like every other text; the file keeps its
// own name on disk.
TEST(BrainFileTest, PromptNamesTheBrainInWindows1252) {
  // The UTF-8 name is converted to Windows-1252 for the prompt and brainName, while brainFile and
  // the save keep the name's bytes as they are on disk.
  TempFolder folder;
  const std::string utf8 = "Caf\xC3\xA9.brn";
  const std::string latin =
      "Mus\xE9"
      "e.brn";  // not UTF-8: taken byte for byte
  writeAll(folder.path() / utf8, " 1 \r\n 1 COFFEE\r\n");
  writeAll(folder.path() / latin, " 1 \r\n 1 ART\r\n");
  BrainTree tree;
  BrainFile file(tree, folder.path());
  ASSERT_TRUE(file.loadBrain(utf8));
  EXPECT_EQ(tree.textAt(0), "Think of a Caf\xE9 and I will try to Guess it, ready?");
  EXPECT_EQ(file.brainName(), "Caf\xE9");
  EXPECT_EQ(file.brainFile(), utf8);
  tree.setText(1, "TEA");
  // The save goes to the file under its UTF-8 name, as the read of that same path confirms.
  ASSERT_TRUE(file.saveBrain());
  EXPECT_EQ(readAll(folder.path() / utf8), " 1 \r\n 1            TEA\r\n");
  // This name is not valid UTF-8, so its bytes go into the prompt unchanged.
  ASSERT_TRUE(file.loadBrain(latin));
  EXPECT_EQ(tree.textAt(0),
            "Think of a Mus\xE9"
            "e and I will try to Guess it, ready?");
  // A character the code page has maps to its single byte; one it lacks becomes a question mark.
  EXPECT_EQ(BrainFile::nameOf("\xE2\x82\xAC.brn"), "\x80");
  EXPECT_EQ(BrainFile::nameOf("\xE6\x97\xA5.brn"), "?");
}

// Small.brn has the same top but no cell 6. The load must empty cell 6, or the save would write
// Big's SIX into Small.brn.
TEST(BrainFileTest, LoadEmptiesTheTableSoNoEarlierBrainLeaks) {
  TempFolder folder;
  writeAll(folder.path() / "Big.brn", " 7 \r\n 1 Q?\r\n 6 SIX\r\n 7 SEVEN\r\n");
  writeAll(folder.path() / "Small.brn", " 7 \r\n 1 R?\r\n 7 S\r\n");
  BrainTree tree;
  BrainFile file(tree, folder.path());
  ASSERT_TRUE(file.loadBrain("Big.brn"));
  ASSERT_TRUE(file.loadBrain("Small.brn"));
  EXPECT_EQ(tree.textAt(6), "");
  ASSERT_TRUE(file.saveBrain());
  EXPECT_EQ(readAll(folder.path() / "Small.brn"), " 7 \r\n 1            R?\r\n 7            S\r\n");
}

// A parse error, an empty file, a missing file and a directory each fail. The error names the
// file, and the name, prompt, cells, top index and position all stay those of Good.brn.
TEST(BrainFileTest, FailedLoadChangesNothing) {
  TempFolder folder;
  writeAll(folder.path() / "Good.brn", " 3 \r\n 1 Q?\r\n 3 DOG\r\n");
  writeAll(folder.path() / "Bad.brn", " 9 \r\n 1 NEW?\r\n X OOPS\r\n");
  writeAll(folder.path() / "Empty.brn", "");
  fs::create_directory(folder.path() / "Folder.brn");
  BrainTree tree;
  BrainFile file(tree, folder.path());
  ASSERT_TRUE(file.loadBrain("Good.brn"));
  // This leaves the walk at node 1, so a failed load can be seen not to reset it.
  tree.followAnswer(Answer::Yes);
  for (const char* name : {"Bad.brn", "Empty.brn", "Missing.brn", "Folder.brn"}) {
    SCOPED_TRACE(name);
    std::string error;
    EXPECT_FALSE(file.loadBrain(name, &error));
    EXPECT_NE(error.find(name), std::string::npos) << error;
    EXPECT_EQ(file.brainFile(), "Good.brn");
    EXPECT_EQ(file.brainName(), "Good");
    EXPECT_EQ(tree.textAt(0), "Think of a Good and I will try to Guess it, ready?");
    EXPECT_EQ(tree.textAt(1), "Q?");
    EXPECT_EQ(tree.topIndex(), 3);
    EXPECT_EQ(tree.nodeIndex(), 1);
  }
}

// On an empty brain, Yes leads to the empty root at 1. The lesson puts the question at 1, CAT at
// its yes child 3 and the empty old word at 2, and raises the top to 3; the save then skips the
// empty cell 2.
TEST(BrainFileTest, LessonOnANewEmptyBrainSavesTopThreeWithoutTheEmptyCell) {
  TempFolder folder;
  writeAll(folder.path() / "Xtra.brn", " 0 \r\n");
  BrainTree tree;
  BrainFile file(tree, folder.path());
  ASSERT_TRUE(file.loadBrain("Xtra.brn"));
  tree.followAnswer(Answer::Yes);
  ASSERT_TRUE(tree.learnWord(Answer::Yes, "CAT", "DOES IT PURR?"));
  ASSERT_TRUE(file.saveBrain());
  const std::string saved = readAll(folder.path() / "Xtra.brn");
  EXPECT_EQ(saved, " 3 \r\n 1            DOES IT PURR?\r\n 3            CAT\r\n");
  // The file ends before a record at its top index; it still reads back whole.
  ASSERT_TRUE(file.loadBrain("Xtra.brn"));
  EXPECT_EQ(knowledge::formatBrain(tree), saved);
}

// The cells cover commas, quotes, trailing blanks, bytes above 127 and the two deepest cells.
TEST(BrainFileTest, WhatIsWrittenReadsBackTheSame) {
  TempFolder folder;
  BrainTree tree;
  tree.setTopIndex(100000);
  // clang-format off
  const std::vector<std::pair<int, std::string>> cells = {
      {1, "IS IT BIG?"}, {2, "A, B"}, {3, "\"QUOTED\" START"}, {4, "TRAILING  "},
      {5, "\xC9T\xC9 \x80"}, {99999, "DEEP"}, {100000, "LAST"}};
  for (const auto& [i, text] : cells) tree.setText(i, text);
  // clang-format on
  BrainFile file(tree, folder.path());
  writeAll(folder.path() / "Round.brn", " 0 \r\n");
  ASSERT_TRUE(file.loadBrain("Round.brn"));
  // The load of Round.brn emptied the table and set the top to 0, so the cells and the top are put
  // back before saving.
  for (const auto& [i, text] : cells) tree.setText(i, text);
  tree.setTopIndex(100000);
  ASSERT_TRUE(file.saveBrain());
  const std::string first = readAll(folder.path() / "Round.brn");
  BrainTree again;
  BrainFile other(again, folder.path());
  ASSERT_TRUE(other.loadBrain("Round.brn"));
  for (const auto& [i, text] : cells) EXPECT_EQ(again.textAt(i), text) << i;
  // A second BrainFile on a separate tree reads the file back cell for cell and formats it to the
  // same bytes.
  EXPECT_EQ(knowledge::formatBrain(again), first);
}

TEST(BrainFileTest, SaveKeepsThePermissionsAndLeavesNoTemporaryFile) {
  TempFolder folder;
  const fs::path brain = folder.path() / "Word.brn";
  writeAll(brain, " 1 \r\n 1 DOG\r\n");
  ::chmod(brain.c_str(), 0640);
  BrainTree tree;
  BrainFile file(tree, folder.path());
  ASSERT_TRUE(file.loadBrain("Word.brn"));
  tree.setText(1, "CAT");
  ASSERT_TRUE(file.saveBrain());
  struct stat st {};
  ASSERT_EQ(::stat(brain.c_str(), &st), 0);
  // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
  // file-type bits.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(readAll(brain), " 1 \r\n 1            CAT\r\n");
  EXPECT_TRUE(folder.othersThan("Word.brn").empty());
}

// With mode 0444, the save must fail with a "write-protected" message, keep the old bytes and
// leave no other file. Root can write past the mode bits, so this must hold whoever runs the test.
TEST(BrainFileTest, ProtectedBrainIsNotReplacedEvenForRoot) {
  TempFolder folder;
  const fs::path brain = folder.path() / "Word.brn";
  const std::string old = " 1 \r\n 1 DOG\r\n";
  writeAll(brain, old);
  ::chmod(brain.c_str(), 0444);
  BrainTree tree;
  BrainFile file(tree, folder.path());
  ASSERT_TRUE(file.loadBrain("Word.brn"));
  tree.setText(1, "CAT");
  std::string error;
  EXPECT_FALSE(file.saveBrain(&error));
  EXPECT_NE(error.find("write-protected"), std::string::npos) << error;
  EXPECT_EQ(readAll(brain), old);
  EXPECT_TRUE(folder.othersThan("Word.brn").empty());
}

// The save runs in a forked child, so the size limit and the ignored signal touch only it. With
// SIGXFSZ ignored, a write past 4096 bytes fails instead of ending the process.
TEST(BrainFileTest, SaveThatHitsAFileSizeLimitFailsAndKeepsTheOldBrain) {
  TempFolder folder;
  const fs::path brain = folder.path() / "Word.brn";
  const std::string old = " 1 \r\n 1 OLD BRAIN\r\n";
  writeAll(brain, old);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    BrainTree tree;
    BrainFile file(tree, folder.path());
    // The child leaves with _exit, which skips gtest's and the statics' teardown in the forked
    // copy.
    if (!file.loadBrain("Word.brn")) ::_exit(2);
    fillFull(tree);
    std::string error;
    // Exit 0 means the save claimed success, 1 a failure saying "cannot write", 2 a failed load
    // and 3 a failure with another message; only 1 passes.
    const bool saved = file.saveBrain(&error);
    ::_exit(saved ? 0 : (error.find("cannot write") != std::string::npos ? 1 : 3));
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // WIFEXITED is false if a signal ended the child rather than its own _exit.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1) << "the save must fail and say it could not write";
  EXPECT_EQ(readAll(brain), old);
  // The failed save must leave no partial temporary file beside the brain.
  EXPECT_TRUE(folder.othersThan("Word.brn").empty());
}

// Each of six rounds kills, at a random moment, a child that saves a full brain over and over. The
// file on disk must then be exactly the old bytes or the complete new ones.
TEST(BrainFileTest, KilledInTheMiddleOfASaveLeavesOldOrNewWhole) {
  TempFolder folder;
  const fs::path brain = folder.path() / "Full.brn";
  BrainTree tree;
  fillFull(tree);
  // These are the bytes a complete save of the full brain yields, formatted once here for
  // comparison.
  const std::string newBytes = knowledge::formatBrain(tree);
  const std::string oldBytes = " 1 \r\n 1            OLD\r\n";
  // A fixed seed makes the kill delays, between 20 and 220 ms, the same on every run.
  std::mt19937 random(12345);
  for (int round = 0; round < 6; ++round) {
    writeAll(brain, oldBytes);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      BrainTree big;
      BrainFile file(big, folder.path());
      if (!file.loadBrain("Full.brn")) ::_exit(2);
      fillFull(big);
      // Saving without pause makes the kill likely to land inside a save rather than between two.
      for (;;) file.saveBrain();  // until killed
    }
    ::usleep(20000 + random() % 200000);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::string now = readAll(brain);
    EXPECT_TRUE(now == oldBytes || now == newBytes) << "round " << round << ": " << now.size() << " bytes";
    // A killed save may leave its temporary file behind; removing it starts each round with only
    // the brain in the folder.
    for (const std::string& name : folder.othersThan("Full.brn")) fs::remove(folder.path() / name);
  }
}
