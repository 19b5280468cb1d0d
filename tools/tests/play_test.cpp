// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Playing in the terminal: every road of a game from lines of input, with the
// spoken lines, the messages, the exit code and the brain file afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

#include "knowledge/BrainFile.h"
#include "testsupport/Files.h"
#include "tools/BrainOutline.h"
#include "tools/TerminalPlay.h"
#include "tools/tests/Outlines.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

using testsupport::readAll;
using testsupport::writeAll;

using tools::testing::brainOf;

std::string lines(std::initializer_list<std::string> spoken) {
  std::string out;
  for (const std::string& s : spoken) out += s + "\n";
  return out;
}

// " 7 \r\n" and the records of a small animal brain.
const std::string kAnimals = brainOf(
    "root: IS IT AN ANIMAL?\n"
    "  yes: DOES IT BARK?\n"
    "    yes: DOG\n"
    "    no: CAT\n"
    "  no: ROCK\n");

struct Game {
  int code = -1;
  std::string spoken;
  std::string messages;
  std::string after;  // the brain file after the game
};

class PlayTest : public testing::Test {
 protected:
  Game play(const std::string& file, const std::string& brain, const std::string& input, const std::string& name = "",
            bool utf8 = false) {
    if (!brain.empty()) writeAll(folder_ / file, brain);
    std::istringstream in(input);
    std::ostringstream spoken;
    std::ostringstream messages;
    Game g;
    g.code = tools::playInTerminal(folder_, file, name, in, spoken, messages, utf8);
    g.spoken = spoken.str();
    g.messages = messages.str();
    g.after = readAll(folder_ / file);
    return g;
  }

  testsupport::TempFolder temp_{"zarvo-play"};
  const fs::path& folder_ = temp_.path();
};

const std::string kPrompt = "Think of a Animals and I will try to Guess it, ready?";

}  // namespace

TEST_F(PlayTest, RightGuessAfterNoAtThePrompt) {
  const Game g = play("Animals.brn", kAnimals, "n\ny\ny\ny\nyes\n");
  EXPECT_EQ(g.code, tools::kPlayDone);
  EXPECT_EQ(g.spoken,
            lines({kPrompt, kPrompt, "IS IT AN ANIMAL?", "DOES IT BARK?", "Well, Dedozi, I think your word is", "DOG",
                   "Am I right?", "Ha, Ha, I am right again!!! Please choose a Brain or Exit"}));
  EXPECT_EQ(g.after, kAnimals);
}

TEST_F(PlayTest, LessonsAnsweredYesAndNoAreSavedAsTheGameSavesThem) {
  const std::string road = "y\ny\nn\nn\nmouse\ndoes it squeak\n";
  const std::string spoken =
      lines({kPrompt, "IS IT AN ANIMAL?", "DOES IT BARK?", "Well, BOB, I think your word is", "CAT", "Am I right?",
             "I know I am close, Please type your word in my Brain and hit enter",
             "Type a question that will help me tell ", "MOUSE", "from", "CAT", "Does the question", "DOES IT SQUEAK?",
             "describe", "MOUSE", "Thanks BOB, That word has been added to my Brain."});
  const Game yes = play("Animals.brn", kAnimals, road + "y\n", "bob");
  EXPECT_EQ(yes.code, tools::kPlayDone);
  EXPECT_EQ(yes.spoken, spoken);
  EXPECT_EQ(yes.after, brainOf("root: IS IT AN ANIMAL?\n"
                               "  yes: DOES IT BARK?\n"
                               "    yes: DOG\n"
                               "    no: DOES IT SQUEAK?\n"
                               "      yes: MOUSE\n"
                               "      no: CAT\n"
                               "  no: ROCK\n"));

  const Game no = play("Animals.brn", kAnimals, road + "n\n", "bob");
  EXPECT_EQ(no.code, tools::kPlayDone);
  EXPECT_EQ(no.spoken, spoken);
  using knowledge::formatRecord;
  EXPECT_EQ(no.after, knowledge::formatTopLine(13) + formatRecord(1, "IS IT AN ANIMAL?") + formatRecord(2, "ROCK") +
                          formatRecord(3, "DOES IT BARK?") + formatRecord(6, "DOES IT SQUEAK?") +
                          formatRecord(7, "DOG") + formatRecord(12, "MOUSE") + formatRecord(13, "CAT"));
}

TEST_F(PlayTest, DeadEndEndsTheGame) {
  const std::string brain = brainOf("root: IS IT AN ANIMAL?\n  yes: DOG\n  no: ***\n");
  const Game g = play("Word.brn", brain, "y\nn\n");
  EXPECT_EQ(g.code, tools::kPlayDone);
  EXPECT_EQ(g.spoken, lines({"Think of a Word and I will try to Guess it, ready?", "IS IT AN ANIMAL?",
                             "Sorry - It has to be Animal, Vegetable or Mineral", "Click on a subject again"}));
  EXPECT_EQ(g.after, brain);
}

// The blank brain guesses an empty word; an empty question is not taken.
TEST_F(PlayTest, BlankBrainLearnsItsRoot) {
  const Game g = play("Xtra.brn", " 0 \r\n", "y\nno\ncat\n\nis it alive\ny\n");
  EXPECT_EQ(g.code, tools::kPlayDone);
  EXPECT_EQ(g.spoken,
            lines({"Think of a Xtra and I will try to Guess it, ready?", "Well, Dedozi, I think your word is", "",
                   "Am I right?", "I know I am close, Please type your word in my Brain and hit enter",
                   "Type a question that will help me tell ", "CAT", "from", "", "Does the question", "IS IT ALIVE?",
                   "describe", "CAT", "Thanks Dedozi, That word has been added to my Brain."}));
  EXPECT_EQ(g.after, " 3 \r\n 1            IS IT ALIVE?\r\n 3            CAT\r\n");
}

// Lines the word box would not take are ignored, one message each, and the
// next line is typed into an empty box; a word loses its trailing "?".
TEST_F(PlayTest, BoxLinesTheGameWouldNotTakeAreIgnored) {
  struct Row {
    std::string words, questions;  // the lines typed while the box asks for each
    std::string word, question;    // what the lesson then stores
    int ignored;
    std::string ignoredAs;  // "word" or "question"
  };
  const Row rows[] = {
      {"mouse?\n", "does it squeak\n", "MOUSE", "DOES IT SQUEAK?", 0, ""},
      {"mouse???\n", "does it squeak?\n", "MOUSE", "DOES IT SQUEAK?", 0, ""},
      {"\n   \n?\n ?? \nmouse\n", "does it squeak\n", "MOUSE", "DOES IT SQUEAK?", 4, "word"},
      {"mouse\n", "\n?\n \t ?\ndoes it squeak\n", "MOUSE", "DOES IT SQUEAK?", 3, "question"},
      {"***\n", "is it nothing\n", "***", "IS IT NOTHING?", 0, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.words + "|" + r.questions);
    const Game g = play("Animals.brn", kAnimals, "y\ny\nn\nn\n" + r.words + r.questions + "y\n");
    EXPECT_EQ(g.code, tools::kPlayDone);
    EXPECT_EQ(std::count(g.messages.begin(), g.messages.end(), '\n'), r.ignored) << g.messages;
    if (r.ignored > 0) {
      EXPECT_NE(g.messages.find("zarvo-brain: not taken: a " + r.ignoredAs + " needs more than blanks and \"?\"\n"),
                std::string::npos)
          << g.messages;
    }
    EXPECT_NE(g.spoken.find("\nType a question that will help me tell \n" + r.word + "\nfrom\nCAT\n"),
              std::string::npos)
        << g.spoken;
    EXPECT_NE(g.after.find(knowledge::formatRecord(6, r.question)), std::string::npos) << g.after;
    EXPECT_NE(g.after.find(knowledge::formatRecord(13, r.word)), std::string::npos) << g.after;
  }
}

// Sixteen questions on the all-Yes road: the last, at node 65535, has its sides
// past the table; as a word there, a wrong guess has no room for a lesson.
TEST_F(PlayTest, MendedEndingsAtTheBottomOfTheTable) {
  std::string outline = "root: Q0?\n";
  for (int level = 1; level <= 15; ++level) {
    outline += std::string(2 * level, ' ') + "no: W\n";
    outline += std::string(2 * level, ' ') + "yes: Q" + std::to_string(level) + "?\n";
  }
  std::string sixteenYes;
  for (int i = 0; i < 16; ++i) sixteenYes += "y\n";
  const std::string full = brainOf(outline);
  const Game past = play("Deep.brn", full, "y\n" + sixteenYes);
  EXPECT_EQ(past.code, tools::kPlayDone);
  EXPECT_NE(past.spoken.find("Q15?\nSorry - This branch of my Brain is full\nClick on a subject again\n"),
            std::string::npos)
      << past.spoken;
  EXPECT_EQ(past.after, full);

  std::string asWord = outline;
  asWord.replace(asWord.rfind("Q15?"), 4, "OWL");
  const std::string owl = brainOf(asWord);
  const Game noRoom = play("Deep.brn", owl, "y\n" + sixteenYes.substr(2) + "n\n");
  EXPECT_EQ(noRoom.code, tools::kPlayDone);
  EXPECT_NE(noRoom.spoken.find("OWL\nAm I right?\nYou got me, but this branch of my Brain is full and cannot learn "
                               "your word\nClick on a subject again\n"),
            std::string::npos)
      << noRoom.spoken;
  EXPECT_EQ(noRoom.after, owl);
}

// The prompt names the brain in Windows-1252, as every spoken line is.
TEST_F(PlayTest, BrainNamedOutsideAsciiIsAnnouncedInWindows1252) {
  const Game g = play("Caf\xC3\xA9.brn", kAnimals, "y\nn\ny\n");
  EXPECT_EQ(g.code, tools::kPlayDone);
  EXPECT_EQ(g.spoken.substr(0, g.spoken.find('\n')), "Think of a Caf\xE9 and I will try to Guess it, ready?");
  EXPECT_EQ(g.after, kAnimals);
}

TEST_F(PlayTest, UnreadableBrainFailsWithOneLine) {
  const Game g = play("Missing.brn", "", "y\n");
  EXPECT_EQ(g.code, tools::kPlayFailed);
  EXPECT_EQ(g.spoken, lines({"Sorry - I cannot read that Brain", "Please choose another Brain or Exit"}));
  EXPECT_EQ(g.messages.rfind("zarvo-brain: in " + folder_.string() + ": cannot open Missing.brn", 0), 0u) << g.messages;
  EXPECT_EQ(std::count(g.messages.begin(), g.messages.end(), '\n'), 1);
}

TEST_F(PlayTest, EndOfInputLeavesTheBrainUntouched) {
  for (const std::string input : {"", "y\ny\n", "y\ny\nn\nn\nmouse\n", "y\ny\nn\nn\nmouse\nsqueaks?\n"}) {
    const Game g = play("Animals.brn", kAnimals, input);
    EXPECT_EQ(g.code, tools::kPlayEndOfInput) << input;
    EXPECT_EQ(g.after, kAnimals) << input;
    EXPECT_NE(g.messages.find("zarvo-brain: the input ended before the game did\n"), std::string::npos);
  }
}

TEST_F(PlayTest, OtherLinesAreIgnoredAndAnswersForgiveCaseBlanksAndCrLf) {
  const Game g =
      play("Animals.brn", kAnimals, "maybe\n  YES \r\nY\r\nOops\nNo\r\nn\ncaf\xE9 au lait\r\nIs it a drink\r\nYes\n");
  EXPECT_EQ(g.code, tools::kPlayDone);
  EXPECT_EQ(std::count(g.messages.begin(), g.messages.end(), '\n'), 2) << g.messages;  // maybe, Oops
  EXPECT_NE(g.messages.find("zarvo-brain: answer y, yes, n or no\n"), std::string::npos);
  // Typed letters become capitals by the Windows-1252 rule (é -> É); no CR is typed.
  EXPECT_NE(g.spoken.find("\nCAF\xC9 AU LAIT\nfrom\nCAT\n"), std::string::npos) << g.spoken;
  EXPECT_NE(g.after.find(knowledge::formatRecord(13, "CAF\xC9 AU LAIT")), std::string::npos) << g.after;
  EXPECT_NE(g.after.find(knowledge::formatRecord(6, "IS IT A DRINK?")), std::string::npos) << g.after;
}

TEST_F(PlayTest, LessonThatCannotBeSavedFails) {
  const fs::path file = folder_ / "Animals.brn";
  writeAll(file, kAnimals);
  ::chmod(file.c_str(), 0444);  // the player's way of protecting a brain, even for root
  const Game g = play("Animals.brn", "", "y\ny\nn\nn\nmouse\ndoes it squeak\ny\n", "bob");
  EXPECT_EQ(g.code, tools::kPlayFailed);
  EXPECT_NE(g.spoken.find("\nSorry BOB, My Brain could not be saved, so that word will be forgotten.\n"),
            std::string::npos)
      << g.spoken;
  EXPECT_EQ(g.after, kAnimals);
  EXPECT_NE(g.messages.find(": Animals.brn is write-protected\n"), std::string::npos) << g.messages;
}

// What goes into the word box: a CR inside a line is a blank, never a second
// Enter; CRs at the end (CR LF, CR CR LF) are dropped; a NUL adds nothing.
TEST_F(PlayTest, TypedLinesKeepCrInsideAsBlanks) {
  const Game g = play("Animals.brn", kAnimals, "y\ny\nn\nn\nbig\rcat\r\r\nis\r\0it big\r\ny\n"s, "bob");
  EXPECT_EQ(g.code, tools::kPlayDone) << g.messages;
  EXPECT_NE(g.spoken.find("\nBIG CAT\nfrom\nCAT\nDoes the question\nIS IT BIG?\ndescribe\nBIG CAT\n"),
            std::string::npos)
      << g.spoken;
  EXPECT_NE(g.after.find(knowledge::formatRecord(13, "BIG CAT")), std::string::npos) << g.after;
  EXPECT_NE(g.after.find(knowledge::formatRecord(6, "IS IT BIG?")), std::string::npos) << g.after;
}

// A name with line breaks still gives one output line for each spoken line.
TEST_F(PlayTest, NameWithLineBreaksKeepsOneLinePerSpokenLine) {
  const Game g = play("Animals.brn", kAnimals, "y\ny\ny\ny\n", "ann\nlee\r\n");
  EXPECT_EQ(g.code, tools::kPlayDone);
  EXPECT_EQ(g.spoken, lines({kPrompt, "IS IT AN ANIMAL?", "DOES IT BARK?", "Well, ANN LEE  , I think your word is",
                             "DOG", "Am I right?", "Ha, Ha, I am right again!!! Please choose a Brain or Exit"}));
}

// Windows-1252 bytes in and out by default; with UTF-8 the name and the typed
// lines are decoded (what the code page lacks becomes "?") and every spoken
// line is encoded, while the brain file keeps Windows-1252.
TEST_F(PlayTest, Utf8InAndOut) {
  const std::string road = "y\ny\nn\nn\n";
  const Game utf8 = play("Animals.brn", kAnimals, road + "caf\xC3\xA9 \xE6\x97\xA5 \xE2\x82\xAC\nis it \xC5\x93uf\ny\n",
                         "zo\xC3\xAB", true);
  EXPECT_EQ(utf8.code, tools::kPlayDone) << utf8.messages;
  EXPECT_NE(utf8.spoken.find("Well, ZO\xC3\x8B, I think"), std::string::npos) << utf8.spoken;
  EXPECT_NE(utf8.spoken.find("\nCAF\xC3\x89 ? \xE2\x82\xAC\nfrom\nCAT\n"), std::string::npos) << utf8.spoken;
  EXPECT_NE(utf8.spoken.find("\nIS IT \xC5\x92UF?\n"), std::string::npos) << utf8.spoken;  // œ -> Œ
  EXPECT_NE(utf8.after.find(knowledge::formatRecord(13, "CAF\xC9 ? \x80")), std::string::npos) << utf8.after;
  EXPECT_NE(utf8.after.find(knowledge::formatRecord(6, "IS IT \x8CUF?")), std::string::npos) << utf8.after;

  const Game raw = play("Animals.brn", kAnimals,
                        road +
                            "caf\xE9 \x80\nis it \x9C"
                            "uf\ny\n",
                        "zo\xEB");
  EXPECT_EQ(raw.code, tools::kPlayDone) << raw.messages;
  EXPECT_NE(raw.spoken.find("Well, ZO\xCB, I think"), std::string::npos) << raw.spoken;
  EXPECT_NE(raw.spoken.find("\nCAF\xC9 \x80\nfrom\nCAT\n"), std::string::npos) << raw.spoken;
  EXPECT_NE(raw.after.find(knowledge::formatRecord(6, "IS IT \x8CUF?")), std::string::npos) << raw.after;
}

// The word box takes at most 65535 characters: a longer line is refused with
// one message and asked again (a brain grown past what the game loads would be
// lost whole); a line of the most it takes goes into the brain whole. (Typed
// key by key, such a word once took minutes: every key copied the whole box.)
TEST_F(PlayTest, LongestWordIsLearnedWholeAndALongerLineIsAskedAgain) {
  const std::string word(65535, 'W');
  const Game g = play("Animals.brn", kAnimals, "y\ny\nn\nn\n" + word + "W\n" + word + "\nis it long\ny\n");
  EXPECT_EQ(g.code, tools::kPlayDone) << g.messages;
  EXPECT_EQ(g.messages.find("not taken: a word holds at most 65535 characters\n"),
            g.messages.rfind("not taken: a word holds at most 65535 characters\n"))
      << g.messages;
  EXPECT_NE(g.messages.find("not taken"), std::string::npos) << g.messages;
  EXPECT_NE(g.after.find(knowledge::formatRecord(13, word)), std::string::npos);
}
