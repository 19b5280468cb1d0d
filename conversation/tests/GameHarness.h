// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A game without a window system: a brain folder, the conversation, a recording window and a virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "knowledge/BrainFile.h"
#include "knowledge/BrainTree.h"
#include "conversation/Conversation.h"
#include "conversation/RecordingWindow.h"
#include "conversation/WindowTimers.h"
#include "testsupport/Files.h"

namespace conversation {

// A stage in a test's message by its name.
inline void PrintTo(Stage stage, std::ostream* os) { *os << nameOf(stage); }

}  // namespace conversation

namespace conversation::testing {

// One record line of a brain file, written out by hand: a blank, the index,
// blanks up to column 14, the text, CR LF.
inline std::string rec(int index, const std::string& text) {
  const std::string digits = std::to_string(index);
  return " " + digits + std::string(13 - digits.size(), ' ') + text + "\r\n";
}
inline std::string top(int index) { return " " + std::to_string(index) + " \r\n"; }

// The small animal brain most games run on:
//            1 IS IT AN ANIMAL?
//     2 IS IT GREEN?          3 DOES IT BARK?
//   4 ROCK    5 ***        6 DOES IT PURR?   7 DOG
//                         12 (empty) 13 CAT
inline std::string animalBrain() {
  return top(13) + rec(1, "IS IT AN ANIMAL?") + rec(2, "IS IT GREEN?") + rec(3, "DOES IT BARK?") + rec(4, "ROCK") +
         rec(5, "***") + rec(6, "DOES IT PURR?") + rec(7, "DOG") + rec(13, "CAT");
}
inline const char* kAnimalPrompt = "Think of a Animal and I will try to Guess it, ready?";

// The answers from the prompt to node n: Yes to the root, then the bits of n
// below its highest one (1 = Yes).
inline std::string answersTo(std::int64_t n) {
  std::string path;
  for (std::int64_t m = n; m > 1; m /= 2) path.insert(path.begin(), m % 2 ? 'Y' : 'N');
  return "Y" + path;
}

// The latest answer as the scripts spell a click: "Y", "N", or "" before the first.
inline std::string letterOf(std::optional<knowledge::Answer> answer) {
  return answer ? std::string(1, knowledge::letterOf(*answer)) : std::string();
}

// What a step left behind, noted by the clock's handler.
struct StepRecord {
  Timer timer;
  int ticksAfter;
  bool startedClock;  // set Animation's interval to 100
  Stage stageAfter;
};

class GameHarness {
 public:
  GameHarness() : GameHarness(std::make_unique<testsupport::TempFolder>("zarvo-conv")) {}
  // A second game on the brains of another harness's folder (as a second
  // window or process would be); the folder stays the other's.
  explicit GameHarness(const std::filesystem::path& sharedDir) : GameHarness(nullptr, sharedDir) {}

 private:
  explicit GameHarness(std::unique_ptr<testsupport::TempFolder> own) : GameHarness(std::move(own), {}) {}
  GameHarness(std::unique_ptr<testsupport::TempFolder> own, std::filesystem::path shared)
      : ownDir_(std::move(own)),
        dir_(ownDir_ ? ownDir_->path() : std::move(shared)),
        file(tree, dir_),
        conv(window, tree, file),
        clock(window, [this](Timer t) { handle(t); }) {
    window.presetAfterGreeting();
    conv.setPlayerName("BOB");
  }

 public:
  ~GameHarness() {
    if (!ownDir_) return;
    std::error_code ec;  // a test may have taken the brain's rights away
    std::filesystem::permissions(dir_ / "Animal.brn", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
  }
  GameHarness(const GameHarness&) = delete;
  GameHarness& operator=(const GameHarness&) = delete;

  const std::filesystem::path& dir() const { return dir_; }

  void writeFile(const std::string& name, const std::string& bytes) { testsupport::writeAll(dir_ / name, bytes); }
  std::string readFile(const std::string& name) const { return testsupport::readAll(dir_ / name); }
  // A brain whose cells are given; the rest empty.
  void writeTree(const std::string& name, const std::map<int, std::string>& cells) {
    knowledge::BrainTree t;
    int last = 0;
    for (const auto& [i, text] : cells) {
      t.setText(i, text);
      last = i;
    }
    t.setTopIndex(last);
    writeFile(name, knowledge::formatBrain(t));
  }

  // A script of player events, each followed by virtual time until all timers
  // rest (the talk pacing over, the buttons unlocked):
  //   "Y" / "N"        a click on Yes / No
  //   "YYN"            several clicks, one after another
  //   "=Animal.brn"    a brain chosen in the list
  //   "'wolf"          the text typed into the box, then Enter
  // Fails the test when the window could not deliver an event.
  void play(const std::vector<std::string>& script) {
    for (const std::string& event : script) {
      ASSERT_FALSE(event.empty());
      if (event[0] == '=') {
        ASSERT_TRUE(chooseBrain(conv, window, event.substr(1))) << event;
      } else if (event[0] == '\'') {
        ASSERT_TRUE(typeText(conv, window, event.substr(1))) << event;
        ASSERT_TRUE(typeKey(conv, window, 13)) << event;
      } else {
        for (char c : event) {
          ASSERT_TRUE(c == 'Y' || c == 'N') << event;
          ASSERT_TRUE(click(conv, window, c == 'Y' ? Control::Yes : Control::No))
              << "click " << c << " in " << event << " at stage " << nameOf(conv.stage());
          clock.runUntilIdle();
        }
      }
      clock.runUntilIdle();
    }
  }

  std::vector<Timer> armedSteps() const {
    std::vector<Timer> armed;
    for (Timer t : kAllTimers) {
      if (t != Timer::Animation && window.interval(t) != 0) armed.push_back(t);
    }
    return armed;
  }

  knowledge::BrainTree tree;

 private:
  void handle(Timer t) {
    const size_t before = window.calls().size();
    conv.onTimer(t);
    if (t == Timer::Animation) return;
    bool started = false;
    for (size_t i = before; i < window.calls().size(); ++i) {
      if (window.calls()[i] == "setInterval Animation 100") started = true;
    }
    steps.push_back({t, conv.talkTicks(), started, conv.stage()});
  }

  std::unique_ptr<testsupport::TempFolder> ownDir_;  // none on another harness's folder
  std::filesystem::path dir_;

 public:
  knowledge::BrainFile file;
  RecordingWindow window;
  Conversation conv;
  std::vector<StepRecord> steps;
  WindowTimers clock;
};

}  // namespace conversation::testing
