// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Brain files against what a player's folder may hold: two games saving one
// brain, files that are not files, links, other owners, leftover temporary
// files, and running out of memory.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "knowledge/BrainFile.h"
#include "testsupport/Brains.h"
#include "testsupport/Files.h"

namespace fs = std::filesystem;
using knowledge::Answer;
using knowledge::answerTo;
using knowledge::BrainFile;
using knowledge::BrainTree;
using knowledge::Lesson;

namespace {

using testsupport::readAll;
using testsupport::TempFolder;
using testsupport::writeAll;

// Shorthands for the byte forms of one record line and of the top line, so expected files can be
// spelled out as sums of lines.
std::string rec(int index, const std::string& text) { return testsupport::recordLine(index, text); }
std::string top(int index) { return testsupport::topLine(index); }

//            1 IS IT AN ANIMAL?
//     2 ROCK              3 DOES IT BARK?
//                      6 CAT         7 DOG
const std::string kAnimals =
    testsupport::brainBytes({{1, "IS IT AN ANIMAL?"}, {2, "ROCK"}, {3, "DOES IT BARK?"}, {6, "CAT"}, {7, "DOG"}});

// One game's road to `node` and the lesson learnt there.
Lesson lessonAt(BrainTree& tree, std::int64_t node, Answer answer, const std::string& word,
                const std::string& question) {
  // Starts every road at the prompt, node 0; the first Yes answers the prompt's ready question and
  // reaches node 1.
  tree.resetToPrompt();
  tree.followAnswer(Answer::Yes);
  // Counts the bits below the highest set bit of node, which is the number of answers from node 1
  // down to node; for node 7 (binary 111) the loop stops with bits at 2.
  int bits = 0;
  while ((node >> bits) > 1) ++bits;
  // Walks the prefixes of node's bits from the shortest, so for node 7 the answers come from 3 and
  // then 7; answerTo turns each prefix into the answer that leads there.
  for (int b = bits - 1; b >= 0; --b) tree.followAnswer(answerTo(node >> b));
  // Built while the table stands at node, so the lesson carries that node, the questions on the
  // road to it and the word found there.
  return Lesson::at(tree, answer, word, question);
}

// A game: its own table and file object on a brain in `folder`.
struct Game {
  BrainTree tree;
  BrainFile file;
  // EXPECT rather than ASSERT, since a failed assertion cannot return from a constructor; a failed
  // load still fails the test.
  Game(const fs::path& folder, const std::string& name) : file(tree, folder) { EXPECT_TRUE(file.loadBrain(name)); }
};

}  // namespace

// ---- Two games on one brain.

TEST(TwoGames, LessonsAtDifferentNodesAreBothKept) {
  TempFolder folder;
  writeAll(folder / "Animals.brn", kAnimals);
  Game a(folder.path(), "Animals.brn"), b(folder.path(), "Animals.brn");
  const Lesson la = lessonAt(a.tree, 7, Answer::Yes, "WOLF", "DOES IT HOWL?");
  const Lesson lb = lessonAt(b.tree, 2, Answer::No, "TREE", "IS IT HARD?");
  std::string error;
  // Both lessons were made on the same old table; the second save must take in the first from the
  // file instead of writing its own table over it.
  ASSERT_TRUE(a.file.saveLesson(la, &error)) << error;
  ASSERT_TRUE(b.file.saveLesson(lb, &error)) << error;
  // With Yes the new word goes to 2n+1 and the old one to 2n: DOG 14, WOLF 15. With No it is the
  // other way: TREE 4, ROCK 5. The top line is the highest index in use, 15.
  const std::string both = top(15) + rec(1, "IS IT AN ANIMAL?") + rec(2, "IS IT HARD?") + rec(3, "DOES IT BARK?") +
                           rec(4, "TREE") + rec(5, "ROCK") + rec(6, "CAT") + rec(7, "DOES IT HOWL?") + rec(14, "DOG") +
                           rec(15, "WOLF");
  EXPECT_EQ(readAll(folder / "Animals.brn"), both);
  // The second game's table now holds the file, the other game's lesson included.
  EXPECT_EQ(knowledge::formatBrain(b.tree), both);
  // After a save the table stands at the prompt again, and the prompt text is built from the
  // brain's name without .brn.
  EXPECT_EQ(b.tree.nodeIndex(), 0);
  EXPECT_EQ(b.tree.textAt(0), "Think of a Animals and I will try to Guess it, ready?");
  // No temporary file is left next to the brain.
  EXPECT_EQ(folder.names(), std::vector<std::string>{"Animals.brn"});
}

TEST(TwoGames, LessonsAtTheSameWordNestOneInsideTheOther) {
  TempFolder folder;
  writeAll(folder / "Animals.brn", kAnimals);
  Game a(folder.path(), "Animals.brn"), b(folder.path(), "Animals.brn"), c(folder.path(), "Animals.brn");
  std::string error;
  // Three games, three lessons at the one node 7, each made before any of them was saved; each
  // save finds DOG wherever the earlier lessons have moved it.
  ASSERT_TRUE(a.file.saveLesson(lessonAt(a.tree, 7, Answer::Yes, "WOLF", "DOES IT HOWL?"), &error)) << error;
  // DOG went to 14; the second lesson goes in there.
  ASSERT_TRUE(b.file.saveLesson(lessonAt(b.tree, 7, Answer::No, "FOX", "IS IT TAME?"), &error)) << error;
  // DOG is now at 29, two lessons down.
  ASSERT_TRUE(c.file.saveLesson(lessonAt(c.tree, 7, Answer::Yes, "POODLE", "IS IT CURLY?"), &error)) << error;
  // FOX with No: 14 becomes IS IT TAME?, FOX goes to 28 and DOG to 29. POODLE with Yes: 29 becomes
  // IS IT CURLY?, DOG goes to 58 and POODLE to 59, which is also the new top.
  const std::string nested = top(59) + rec(1, "IS IT AN ANIMAL?") + rec(2, "ROCK") + rec(3, "DOES IT BARK?") +
                             rec(6, "CAT") + rec(7, "DOES IT HOWL?") + rec(14, "IS IT TAME?") + rec(15, "WOLF") +
                             rec(28, "FOX") + rec(29, "IS IT CURLY?") + rec(58, "DOG") + rec(59, "POODLE");
  EXPECT_EQ(readAll(folder / "Animals.brn"), nested);
  EXPECT_EQ(knowledge::formatBrain(c.tree), nested);
}

// Each case below leaves no place for the lesson that matches its road and its word, so the save
// must give up.
TEST(TwoGames, LessonThatNoLongerFitsIsRefusedAndTheTableBecomesTheFile) {
  TempFolder folder;
  writeAll(folder / "Animals.brn", kAnimals);
  Game a(folder.path(), "Animals.brn");
  const Lesson lesson = lessonAt(a.tree, 7, Answer::Yes, "WOLF", "DOES IT HOWL?");
  // What another game or an author may have left there meanwhile.
  // clang-format off
  const std::pair<const char*, std::string> changed[] = {
      {"a question on the path changed", top(7) + rec(1, "IS IT ALIVE?") + rec(2, "ROCK") +
                                             rec(3, "DOES IT BARK?") + rec(6, "CAT") + rec(7, "DOG")},
      {"another word at the node", top(7) + rec(1, "IS IT AN ANIMAL?") + rec(2, "ROCK") + rec(3, "DOES IT BARK?") +
                                       rec(6, "CAT") + rec(7, "HOUND")},
      {"a question there without the word below it",
       top(15) + rec(1, "IS IT AN ANIMAL?") + rec(2, "ROCK") + rec(3, "DOES IT BARK?") + rec(6, "CAT") +
           rec(7, "IS IT BIG?") + rec(14, "PUG") + rec(15, "HOUND")},
      {"the path's end emptied", top(3) + rec(1, "IS IT AN ANIMAL?") + rec(2, "ROCK") + rec(3, "DOG")},
  };
  // clang-format on
  for (const auto& [why, bytes] : changed) {
    // Names the failing case in gtest's output, since all cases share one loop and one game.
    SCOPED_TRACE(why);
    writeAll(folder / "Animals.brn", bytes);
    std::string error;
    // The same game and the same lesson are used for every case; a refused save must leave the
    // game able to try again.
    EXPECT_FALSE(a.file.saveLesson(lesson, &error));
    EXPECT_NE(error.find("changed by another game"), std::string::npos) << error;
    EXPECT_EQ(readAll(folder / "Animals.brn"), bytes) << "the file is untouched";
    // On a refusal the table is loaded again from what is in the file, so the game goes on with
    // the other game's brain.
    EXPECT_EQ(knowledge::formatBrain(a.tree), bytes) << "the table is the file";
    // The table is back at the prompt, so the game asks from the top of the new brain.
    EXPECT_EQ(a.tree.nodeIndex(), 0);
  }
  EXPECT_EQ(folder.names(), std::vector<std::string>{"Animals.brn"});
}

TEST(TwoGames, WhereTheLessonGoes) {
  // A table in place of the file another game may have written; the top index is set well above
  // every node used.
  BrainTree now;
  now.setTopIndex(100000);
  now.setText(1, "Q1?");
  now.setText(3, "Q3?");
  now.setText(7, "ASKED LATER?");
  now.setText(14, "DEEPER?");
  now.setText(15, "NEW");
  now.setText(28, "DOG");
  now.setText(29, "DOG");  // the other game's new word was the same
  now.setText(2, "ROCK");
  // Fields in order: node, questions on the road from node 1, the word at the node, the answer,
  // the new word and the new question.
  const Lesson dog{7, {"Q1?", "Q3?"}, "DOG", Answer::Yes, "WOLF", "HOWLS?"};
  // DOG has moved below node 7 and now sits at both 28 and 29; 15 holds another word and is not a
  // match.
  EXPECT_EQ(knowledge::placeLesson(now, dog), 28) << "the shallowest, No side first";
  Lesson rock{2, {"Q1?"}, "ROCK", Answer::Yes, "TREE", "GROWS?"};
  // Nothing has changed at node 2, so the lesson goes where it was made.
  EXPECT_EQ(knowledge::placeLesson(now, rock), 2);
  rock.path = {"Q9?"};
  // The one question on the road to node 2 no longer matches node 1's text.
  EXPECT_EQ(knowledge::placeLesson(now, rock), -1) << "a question on the path changed";
  rock.path = {};
  // Node 2 is one answer below node 1, so its road holds exactly one question; an empty road does
  // not match.
  EXPECT_EQ(knowledge::placeLesson(now, rock), -1) << "a path of the wrong length";
  const Lesson fox{7, {"Q1?", "Q3?"}, "FOX", Answer::Yes, "X", "Y?"};
  // No node under 7 holds FOX, so there is nowhere to put the lesson.
  EXPECT_EQ(knowledge::placeLesson(now, fox), -1) << "no such word below";

  // At the last node a lesson fits, another game's lesson leaves no room below.
  BrainTree deep;
  // Ancestors of 49999, from 24999 down to 1, each given a question; inserting at the front makes
  // the road run from node 1 down.
  std::vector<std::string> path;
  for (std::int64_t n = 49999 / 2; n >= 1; n /= 2) {
    deep.setText(n, "Q" + std::to_string(n) + "?");
    path.insert(path.begin(), deep.textAt(n));
  }
  deep.setText(49999, "DEEP");
  const Lesson last{49999, path, "DEEP", Answer::Yes, "DEEPER", "IS IT DEEPER?"};
  // With DEEP still at 49999, the lesson fits there and its two new nodes would be 99998 and
  // 99999.
  EXPECT_EQ(knowledge::placeLesson(deep, last), 49999);
  deep.setText(49999, "OTHER?");
  deep.setText(99998, "DEEP");
  // Now DEEP sits at 99998 and a lesson there would need 199996 and 199997, which placeLesson
  // refuses.
  EXPECT_EQ(knowledge::placeLesson(deep, last), -1) << "node 99998 is too deep for a lesson";
}

TEST(TwoGames, VanishedBrainIsWrittenFromTheTable) {
  TempFolder folder;
  writeAll(folder / "Animals.brn", kAnimals);
  Game a(folder.path(), "Animals.brn");
  // The brain vanishes between load and save.
  fs::remove(folder / "Animals.brn");
  std::string error;
  ASSERT_TRUE(a.file.saveLesson(lessonAt(a.tree, 2, Answer::Yes, "TREE", "IS IT ALIVE?"), &error)) << error;
  // With no file to merge, the table and the lesson are written: 2 becomes IS IT ALIVE?, ROCK goes
  // to 4 and TREE to 5. The top stays 7, since 4 and 5 lie below it.
  const std::string written = top(7) + rec(1, "IS IT AN ANIMAL?") + rec(2, "IS IT ALIVE?") + rec(3, "DOES IT BARK?") +
                              rec(4, "ROCK") + rec(5, "TREE") + rec(6, "CAT") + rec(7, "DOG");
  EXPECT_EQ(readAll(folder / "Animals.brn"), written);
  EXPECT_EQ(knowledge::formatBrain(a.tree), written);
}

TEST(TwoGames, BrainThatCanNoLongerBeReadIsLeftAloneAndTheLessonNotSaved) {
  // The "/" entry is not written as bytes; it stands for putting a folder where the brain was.
  const std::pair<const char*, std::string> cases[] = {
      {"not a brain any more", "HELLO\r\n"},
      {"empty", ""},
      {"a folder", "/"},
  };
  for (const auto& [why, bytes] : cases) {
    SCOPED_TRACE(why);
    TempFolder folder;
    writeAll(folder / "Animals.brn", kAnimals);
    Game a(folder.path(), "Animals.brn");
    // The table as loaded, before any lesson; a refused save must keep it just so.
    const std::string before = knowledge::formatBrain(a.tree);
    if (bytes == "/") {
      fs::remove(folder / "Animals.brn");
      fs::create_directory(folder / "Animals.brn");
    } else {
      writeAll(folder / "Animals.brn", bytes);
    }
    std::string error;
    EXPECT_FALSE(a.file.saveLesson(lessonAt(a.tree, 7, Answer::Yes, "WOLF", "DOES IT HOWL?"), &error));
    // One line that names the brain, so it can be shown to the player as it is.
    EXPECT_NE(error.find("Animals.brn"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    // A folder cannot be read back as bytes, so only the other cases compare the content.
    if (bytes != "/") {
      EXPECT_EQ(readAll(folder / "Animals.brn"), bytes);
    }
    EXPECT_EQ(knowledge::formatBrain(a.tree), before) << "the table keeps the brain, without the lesson";
    EXPECT_EQ(folder.names(), std::vector<std::string>{"Animals.brn"});
  }
}

TEST(TwoGames, BrainWhoseFolderIsGoneFailsAndKeepsTheTable) {
  TempFolder folder;
  fs::create_directory(folder / "sub");
  writeAll(folder / "sub" / "Animals.brn", kAnimals);
  // The game's folder is sub, which is then removed with the brain inside it.
  Game a(folder / "sub", "Animals.brn");
  fs::remove_all(folder / "sub");
  std::string error;
  EXPECT_FALSE(a.file.saveLesson(lessonAt(a.tree, 7, Answer::Yes, "WOLF", "DOES IT HOWL?"), &error));
  EXPECT_FALSE(error.empty());
  // A save that fails this way keeps the table as it was loaded.
  EXPECT_EQ(knowledge::formatBrain(a.tree), kAnimals);
}

TEST(TwoGames, LessonThatCannotBeWrittenLeavesTableAndFileAsTheFileWas) {
  TempFolder folder;
  // Another game's lesson is in the file; this game's lesson makes it too big to write.
  writeAll(folder / "Animals.brn", kAnimals);
  Game a(folder.path(), "Animals.brn");
  // What another game saved meanwhile: ROCK became IS IT SOFT? with WOOL on the Yes side.
  const std::string other = top(7) + rec(1, "IS IT AN ANIMAL?") + rec(2, "IS IT SOFT?") + rec(3, "DOES IT BARK?") +
                            rec(4, "ROCK") + rec(5, "WOOL") + rec(6, "CAT") + rec(7, "DOG");
  writeAll(folder / "Animals.brn", other);
  // The file-size limit and the ignored signal would stay in this test process, so they are set in
  // a child.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // Twenty bytes of room above the other game's file, less than the record of a 100-letter word.
    const rlim_t size = static_cast<rlim_t>(other.size() + 20);
    rlimit limit{size, size};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::string error;
    const Lesson lesson = lessonAt(a.tree, 7, Answer::Yes, std::string(100, 'W'), "DOES IT HOWL?");
    // Exit codes carry the outcome back, since gtest checks in a forked child do not reach the
    // parent's report.
    if (a.file.saveLesson(lesson, &error)) ::_exit(1);
    if (error.find("cannot write") == std::string::npos) ::_exit(2);
    ::_exit(knowledge::formatBrain(a.tree) == other ? 0 : 3);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: saved, 2: another error, 3: the table is not the file";
  // Even when the write fails, the brain keeps the other game's bytes and the temporary file is
  // gone.
  EXPECT_EQ(readAll(folder / "Animals.brn"), other);
  EXPECT_EQ(folder.names(), std::vector<std::string>{"Animals.brn"});
}

// A lesson whose word would make the brain larger than the loader accepts is
// not written at all: the brain would be lost to every game, not only the lesson.
TEST(TwoGames, LessonThatWouldMakeTheBrainUnreadableWritesNothing) {
  // The loader's limit is kMaxBrainBytes; the word's length is worked out so the saved brain is
  // exactly one byte past it.
  TempFolder folder;
  writeAll(folder / "Animals.brn", kAnimals);
  Game a(folder.path(), "Animals.brn");
  // The size of the brain with a one-letter word, and so the word that makes
  // it one byte larger than the loader takes.
  BrainTree sized = a.tree;
  // Only moves the copy to node 7; the returned lesson is dropped, and learnWord puts a one-letter
  // word there.
  lessonAt(sized, 7, Answer::Yes, "W", "DOES IT HOWL?");
  sized.learnWord(Answer::Yes, "W", "DOES IT HOWL?");
  // Size less one is the brain without the W; adding max + 1 − (size − 1) letters gives max + 1
  // bytes. If the formatted copy were 200 bytes, the word is max − 198 letters long.
  const std::string word(knowledge::kMaxBrainBytes + 1 - (knowledge::formatBrain(sized).size() - 1), 'W');
  std::string error;
  // The check happens before anything is written, so the file and the table stay as they were.
  ASSERT_FALSE(a.file.saveLesson(lessonAt(a.tree, 7, Answer::Yes, word, "DOES IT HOWL?"), &error));
  EXPECT_NE(error.find("could not be loaded again"), std::string::npos) << error;
  EXPECT_EQ(readAll(folder / "Animals.brn"), kAnimals);
  EXPECT_EQ(knowledge::formatBrain(a.tree), kAnimals) << "the table holds what the file holds";
  EXPECT_EQ(folder.names(), std::vector<std::string>{"Animals.brn"});
  // One byte less is a brain the loader takes: it is saved and loads again.
  ASSERT_TRUE(a.file.saveLesson(lessonAt(a.tree, 7, Answer::Yes, word.substr(1), "DOES IT HOWL?"), &error)) << error;
  BrainTree again;
  // A fresh table and file object, so the check reads the file and not the game's own table.
  BrainFile reload(again, folder.path());
  EXPECT_TRUE(reload.loadBrain("Animals.brn", &error)) << error;
  // Node 7 with Yes puts the new word at 15.
  EXPECT_EQ(again.textAt(15), word.substr(1));
}

// Two processes, each with its own lesson on the same brain, released at the
// same moment, round after round. Without the lock one lesson would be lost.
TEST(TwoGames, TwoProcessesSavingAtOnceKeepBothLessons) {
  // Each round starts from the same file and forks two savers; eight rounds give the overlap many
  // chances.
  TempFolder folder;
  // A brain of some size, so that the two saves overlap: every node down to
  // depth 14 a question, and words at 16384..32767.
  BrainTree big;
  // Nodes 1 to 16383 are questions and 16384 to 32767 are words, so every node from 16384 on is a
  // leaf.
  big.setTopIndex(32767);
  for (int i = 1; i < 16384; ++i) big.setText(i, "QUESTION NUMBER " + std::to_string(i) + "?");
  for (int i = 16384; i <= 32767; ++i) big.setText(i, "WORD NUMBER " + std::to_string(i));
  // Written again at the start of each round, so the lessons of earlier rounds are gone.
  const std::string start = knowledge::formatBrain(big);
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    writeAll(folder / "Big.brn", start);
    // A start gate: both children wait on the read end until the parent closes the write end.
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
      children[c] = ::fork();
      ASSERT_GE(children[c], 0);
      // The child's writes and exits stand in for gtest checks, which would not reach the parent.
      if (children[c] == 0) {
        ::close(go[1]);
        // Each child loads the brain on its own, so neither sees the other's lesson before saving.
        BrainTree tree;
        BrainFile file(tree, folder.path());
        if (!file.loadBrain("Big.brn")) ::_exit(2);
        // Both are leaf words in different subtrees, so both lessons must survive.
        const std::int64_t node = c == 0 ? 20000 : 30000;  // both words
        const Lesson lesson =
            lessonAt(tree, node, Answer::Yes, "NEW " + std::to_string(c), "ASKED BY " + std::to_string(c) + "?");
        char byte;
        // read returns 0 only at end of file, which needs every write end closed; that is why the
        // child closed its copy first. A byte or an error would mean a broken gate.
        if (::read(go[0], &byte, 1) != 0) ::_exit(3);  // released when the pipe closes
        ::_exit(file.saveLesson(lesson) ? 0 : 1);
      }
    }
    ::close(go[0]);
    ::close(go[1]);
    // Exit 2 is a failed load, 3 a broken gate and 1 a failed save.
    for (pid_t child : children) {
      int status = 0;
      ::waitpid(child, &status, 0);
      // The raw status is printed so a child killed by a signal can be told from one that exited.
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    BrainTree after;
    BrainFile file(after, folder.path());
    ASSERT_TRUE(file.loadBrain("Big.brn"));
    // With Yes, node n becomes the question and the new word goes to 2n+1: 40001 and 60001.
    EXPECT_EQ(after.textAt(20000), "ASKED BY 0?");
    EXPECT_EQ(after.textAt(40001), "NEW 0");
    EXPECT_EQ(after.textAt(30000), "ASKED BY 1?");
    EXPECT_EQ(after.textAt(60001), "NEW 1");
    // Neither saver leaves a temporary file behind.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"Big.brn"});
  }
}

TEST(TwoGames, SaveWaitsABoundedTimeForAnotherSaveAndTouchesNothingOfIt) {
  // Plays the part of another save that holds the folder's lock and has not yet finished its
  // temporary file.
  TempFolder folder;
  writeAll(folder / "Animals.brn", kAnimals);
  Game a(folder.path(), "Animals.brn");
  // Another save holds the lock and is writing its temporary file.
  const int held = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  // The name is fixed per brain, so this is the very file the other save would be writing.
  const std::string temp = BrainFile::temporaryNameFor("Animals.brn");
  writeAll(folder / temp, "HALF");
  std::string error;
  // A few tries stand for the game's 5 s: the same loop, and the same end.
  a.file.setLockAttempts(3);
  EXPECT_FALSE(a.file.saveLesson(lessonAt(a.tree, 7, Answer::Yes, "WOLF", "DOES IT HOWL?"), &error));
  // Giving up touches neither the other save's temporary file nor the brain.
  EXPECT_NE(error.find("another game is saving"), std::string::npos) << error;
  EXPECT_EQ(readAll(folder / temp), "HALF");
  EXPECT_EQ(readAll(folder / "Animals.brn"), kAnimals);
  ::close(held);
  // Once that save is gone, its leftover is stale and the next save removes it.
  ASSERT_TRUE(a.file.saveLesson(lessonAt(a.tree, 7, Answer::Yes, "WOLF", "DOES IT HOWL?"), &error)) << error;
  EXPECT_EQ(folder.names(), std::vector<std::string>{"Animals.brn"});
}

// ---- Temporary files.

TEST(TemporaryFiles, NamesAreShortFixedPerBrainAndDifferBetweenBrains) {
  // A 250-byte brain name; the temporary name does not grow with it.
  const std::string longName(250, 'x');
  const std::string t = BrainFile::temporaryNameFor(longName);
  EXPECT_LE(t.size(), 32u);
  // A leading dot keeps it hidden and tells it apart from any brain name.
  EXPECT_EQ(t[0], '.') << "hidden, and never *.brn";
  EXPECT_EQ(t, BrainFile::temporaryNameFor(longName));
  // Names that differ in one letter still get different temporary names, so two brains in one
  // folder never share one.
  EXPECT_NE(BrainFile::temporaryNameFor("Word.brn"), BrainFile::temporaryNameFor("Ward.brn"));
}

TEST(TemporaryFiles, BrainWithA250ByteNameSaves) {
  TempFolder folder;
  // 246 letters and .brn make a 250-byte name; a temporary name built by adding to it would be too
  // long for the usual 255-byte limit on a file name.
  const std::string name = std::string(246, 'B') + ".brn";
  writeAll(folder / name, kAnimals);
  Game a(folder.path(), name);
  std::string error;
  ASSERT_TRUE(a.file.saveLesson(lessonAt(a.tree, 7, Answer::Yes, "WOLF", "DOES IT HOWL?"), &error)) << error;
  EXPECT_NE(readAll(folder / name).find(rec(15, "WOLF")), std::string::npos);
  // A plain save of the table follows the lesson, and neither leaves its temporary file behind.
  ASSERT_TRUE(a.file.saveBrain(&error)) << error;
  EXPECT_EQ(folder.names(), std::vector<std::string>{name});
}

TEST(TemporaryFiles, LeftoverOfAKilledSaveGoesWithTheNextSaveOfThatBrainOnly) {
  TempFolder folder;
  writeAll(folder / "Word.brn", kAnimals);
  writeAll(folder / "Other.brn", kAnimals);
  // Half-written leftovers, as a save killed midway would leave them, one for each brain.
  writeAll(folder / BrainFile::temporaryNameFor("Word.brn"), " 7 \r\n 1    HALF");
  writeAll(folder / BrainFile::temporaryNameFor("Other.brn"), " 7 \r\n 1    HALF");
  Game a(folder.path(), "Word.brn");
  // Saving Word.brn removes only Word.brn's leftover.
  ASSERT_TRUE(a.file.saveBrain());
  // Other.brn's leftover is still there, since no save of that brain has run.
  std::vector<std::string> expected{BrainFile::temporaryNameFor("Other.brn"), "Other.brn", "Word.brn"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(folder.names(), expected);
}

// ---- Links, owners and permissions.

TEST(Links, SymlinkedBrainStaysLinkedAndItsTargetIsReplaced) {
  // A chain of two relative links, to check that a save follows every link to the real file and
  // replaces only that.
  TempFolder folder;
  fs::create_directories(folder / "games");
  fs::create_directories(folder / "store" / "deep");
  writeAll(folder / "store" / "deep" / "Real.brn", kAnimals);
  // A chain: games/Animals.brn -> ../store/Link.brn -> deep/Real.brn
  fs::create_symlink("deep/Real.brn", folder / "store" / "Link.brn");
  fs::create_symlink("../store/Link.brn", folder / "games" / "Animals.brn");
  Game a(folder / "games", "Animals.brn");
  std::string error;
  ASSERT_TRUE(a.file.saveLesson(lessonAt(a.tree, 7, Answer::Yes, "WOLF", "DOES IT HOWL?"), &error)) << error;
  // The links themselves stay links with their old targets.
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder / "games" / "Animals.brn")));
  EXPECT_EQ(fs::read_symlink(folder / "games" / "Animals.brn"), "../store/Link.brn");
  EXPECT_EQ(fs::read_symlink(folder / "store" / "Link.brn"), "deep/Real.brn");
  // The lesson reached the file at the end of the chain.
  EXPECT_NE(readAll(folder / "store" / "deep" / "Real.brn").find(rec(15, "WOLF")), std::string::npos);
  // The only entry in deep is Real.brn, so the temporary file was made and renamed next to the
  // target.
  EXPECT_EQ(fs::directory_iterator(folder / "store" / "deep")->path().filename(), "Real.brn");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder / "store" / "deep"), fs::directory_iterator()), 1);
  // Nothing was put next to the link in games either.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder / "games"), fs::directory_iterator()), 1);
  // A link whose target has vanished: the brain is written where it pointed.
  fs::remove(folder / "store" / "deep" / "Real.brn");
  // The chain now points at nothing; the save writes a new file at the path it ended in.
  ASSERT_TRUE(a.file.saveBrain(&error)) << error;
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder / "games" / "Animals.brn")));
  EXPECT_EQ(readAll(folder / "store" / "deep" / "Real.brn"), knowledge::formatBrain(a.tree));
  // A loop of links is refused with one line.
  fs::remove(folder / "store" / "deep" / "Real.brn");
  // Real.brn now points at store/Link.brn, which points back at deep/Real.brn: a loop.
  fs::create_symlink("../Link.brn", folder / "store" / "deep" / "Real.brn");
  EXPECT_FALSE(a.file.saveBrain(&error));
  EXPECT_NE(error.find("link"), std::string::npos) << error;
}

TEST(Owners, RootSavingAnotherUsersBrainKeepsOwnerGroupAndMode) {
  // Only root may give a file to another owner.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
  TempFolder folder;
  const fs::path brain = folder / "Animals.brn";
  writeAll(brain, kAnimals);
  // Owner, group and mode chosen to differ from root's own.
  ASSERT_EQ(::chown(brain.c_str(), 12345, 23456), 0);
  ASSERT_EQ(::chmod(brain.c_str(), 0604), 0);
  Game a(folder.path(), "Animals.brn");
  // A save writes a new file, so owner, group and mode must be carried over from the old one.
  ASSERT_TRUE(a.file.saveLesson(lessonAt(a.tree, 7, Answer::Yes, "WOLF", "DOES IT HOWL?")));
  struct stat st {};
  ASSERT_EQ(::stat(brain.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 12345u);
  EXPECT_EQ(st.st_gid, 23456u);
  // Only the permission bits are compared, not the type bits.
  EXPECT_EQ(st.st_mode & 07777, 0604u);
}

TEST(Owners, UserWhoMayNotGiveTheFileAwayStillSavesAndKeepsTheMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
  TempFolder folder;
  ::chmod(folder.path().c_str(), 0777);
  const fs::path brain = folder / "Animals.brn";
  writeAll(brain, kAnimals);
  // A root-owned file with mode 0666 that the other user may write but not give to root.
  ASSERT_EQ(::chmod(brain.c_str(), 0666), 0);  // root's file, writable by all
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group first: once the user is dropped, setgid is no longer allowed. 65534 is used only
    // as a user and group other than root.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    BrainTree tree;
    BrainFile file(tree, folder.path());
    // Exit codes: 2 the user could not be changed, 3 the load failed, 1 the save failed.
    if (!file.loadBrain("Animals.brn")) ::_exit(3);
    ::_exit(file.saveLesson(lessonAt(tree, 7, Answer::Yes, "WOLF", "DOES IT HOWL?")) ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  struct stat st {};
  ASSERT_EQ(::stat(brain.c_str(), &st), 0);
  // The new file belongs to the user who saved it, since a user who is not root may not give it
  // back to root.
  EXPECT_EQ(st.st_uid, 65534u) << "only root may keep the old owner";
  EXPECT_EQ(st.st_mode & 07777, 0666u);
  // The lesson is saved all the same.
  EXPECT_NE(readAll(brain).find(rec(15, "WOLF")), std::string::npos);
}

// ---- What is not a brain file.

TEST(NotAFile, FifoDeviceSocketFolderAndHugeFilesFailAtOnce) {
  // One good brain, then one of each kind that is not a plain file, and one too big.
  TempFolder folder;
  writeAll(folder / "Good.brn", kAnimals);
  ASSERT_EQ(::mkfifo((folder / "Pipe.brn").c_str(), 0644), 0);
  // /dev/zero would never end if it were read to its end.
  fs::create_symlink("/dev/zero", folder / "Zero.brn");
  fs::create_symlink("Pipe.brn", folder / "PipeLink.brn");
  fs::create_directory(folder / "Dir.brn");
  // Binding a Unix socket to the path creates a socket entry in the folder.
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string sockPath = (folder / "Sock.brn").string();
  // The path and its closing zero must fit into sun_path; addr is zeroed, so the copy leaves the
  // zero in place.
  ASSERT_LT(sockPath.size(), sizeof addr.sun_path);
  std::copy(sockPath.begin(), sockPath.end(), addr.sun_path);
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  {
    // Sparse: 64 MiB and one byte, with no blocks behind it.
    std::ofstream out(folder / "Huge.brn", std::ios::binary);
  }
  // One byte past the limit; resizing an empty file adds no data blocks.
  fs::resize_file(folder / "Huge.brn", knowledge::kMaxBrainBytes + 1);

  // Each name with the word its error line must hold.
  const std::pair<const char*, const char*> cases[] = {
      {"Pipe.brn", "pipe"},  {"PipeLink.brn", "pipe"}, {"Zero.brn", "device"},
      {"Dir.brn", "folder"}, {"Sock.brn", "socket"},   {"Huge.brn", "64 MiB"},
  };
  // In a child, so that a load that blocks fails the test instead of hanging it.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(60);
    BrainTree tree;
    BrainFile file(tree, folder.path());
    // The good brain first, so each refused load can be checked to leave it in place.
    if (!file.loadBrain("Good.brn")) ::_exit(10);
    int failures = 0;
    for (const auto& [name, word] : cases) {
      std::string error;
      const bool loaded = file.loadBrain(name, &error);
      // Each refusal must name the file and the reason on one line, keep the loaded brain's name
      // and leave the table as it was.
      const bool ok = !loaded && error.find(name) != std::string::npos && error.find(word) != std::string::npos &&
                      error.find('\n') == std::string::npos && file.brainFile() == "Good.brn" &&
                      knowledge::formatBrain(tree) == kAnimals;
      if (!ok) {
        // Printed on stderr, since the exit status gives only how many cases failed.
        std::fprintf(stderr, "%s: loaded %d, error \"%s\"\n", name, loaded, error.c_str());
        ++failures;
      }
    }
    ::_exit(failures);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(sock);
  // Not exiting means a signal, most likely the alarm on a blocked load.
  ASSERT_TRUE(WIFEXITED(status)) << "the loads did not finish (signal " << WTERMSIG(status) << ")";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "failed cases: see stderr";
}

TEST(NotAFile, SaveOverSomethingThatIsNoLongerAFileIsRefused) {
  TempFolder folder;
  writeAll(folder / "Animals.brn", kAnimals);
  Game a(folder.path(), "Animals.brn");
  // A pipe takes the brain's place after the load.
  fs::remove(folder / "Animals.brn");
  ASSERT_EQ(::mkfifo((folder / "Animals.brn").c_str(), 0644), 0);
  std::string error;
  EXPECT_FALSE(a.file.saveBrain(&error));
  EXPECT_NE(error.find("not"), std::string::npos) << error;
  EXPECT_FALSE(a.file.saveLesson(lessonAt(a.tree, 7, Answer::Yes, "WOLF", "DOES IT HOWL?"), &error));
  // The save touched neither the pipe nor the folder.
  EXPECT_TRUE(fs::is_fifo(folder / "Animals.brn"));
  EXPECT_EQ(folder.names(), std::vector<std::string>{"Animals.brn"});
}

#if defined(__SANITIZE_ADDRESS__)
// GCC defines __SANITIZE_ADDRESS__ under AddressSanitizer.
#define ZARVO_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang tells through __has_feature instead.
#define ZARVO_UNDER_ASAN 1
#endif
#endif

TEST(NotAFile, RunningOutOfMemoryIsAFailedLoad) {
#ifdef ZARVO_UNDER_ASAN
  // AddressSanitizer reserves more address space than the limit set below allows.
  GTEST_SKIP() << "an address-space limit and the address sanitizer do not mix";
#endif
  TempFolder folder;
  // One record with a text of 24 MiB: the bytes and the text each take that much.
  const std::string text(24u << 20, 'W');
  // A top line and one record at node 1.
  writeAll(folder / "Fat.brn", top(1) + " 1 " + text + "\r\n");
  writeAll(folder / "Good.brn", kAnimals);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    BrainTree tree;
    BrainFile file(tree, folder.path());
    // Loaded before the limit is set, so this brain is surely in the table.
    if (!file.loadBrain("Good.brn")) ::_exit(10);
    // Room for what the process holds now and 36 MiB more.
    std::ifstream statm("/proc/self/statm");
    unsigned long pages = 0;
    statm >> pages;
    const rlim_t now = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
    // 36 MiB of headroom is room for one copy of 24 MiB but not for two.
    rlimit limit{now + (36u << 20), now + (36u << 20)};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(11);
    std::string error;
    // Exit codes: 12 it loaded, 13 the error does not name memory and the file, 14 the table
    // changed, 10 and 11 setup failed.
    if (file.loadBrain("Fat.brn", &error)) ::_exit(12);
    if (error.find("memory") == std::string::npos || error.find("Fat.brn") == std::string::npos) ::_exit(13);
    if (knowledge::formatBrain(tree) != kAnimals) ::_exit(14);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // Not exiting means the failed allocation killed the child instead of failing the load.
  ASSERT_TRUE(WIFEXITED(status)) << "the load aborted (signal " << WTERMSIG(status) << ")";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}
