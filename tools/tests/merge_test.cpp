// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The merge of two brains: each rule on small brains, conflicts and --prefer, and
// random lesson histories from one base, where every word of both sides must
// stay reachable by its own answers and check must find nothing new.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <unordered_set>

#include "tools/BrainCheck.h"
#include "knowledge/BrainFile.h"
#include "tools/BrainMerge.h"

using knowledge::Answer;
using knowledge::BrainTree;
using knowledge::NodeKind;
using tools::MergeEventKind;
using tools::Side;
using Index = std::int64_t;

namespace {

// Brains in a compact form: a question is its text followed by (no, yes); a
// word is its text; an empty word is nothing at all: "IS IT BIG?(, ELK)".
void parseShape(std::string_view& s, Index node, BrainTree& t, Index& highest) {
  std::size_t end = s.find_first_of("(,)");
  std::string text(s.substr(0, end));
  while (!text.empty() && text.front() == ' ') text.erase(text.begin());
  while (!text.empty() && text.back() == ' ') text.pop_back();
  s.remove_prefix(end == std::string_view::npos ? s.size() : end);
  if (!text.empty()) highest = std::max(highest, node);
  t.setText(node, text);
  if (!s.empty() && s.front() == '(') {
    s.remove_prefix(1);
    parseShape(s, 2 * node, t, highest);
    ASSERT_EQ(s.front(), ',');
    s.remove_prefix(1);
    parseShape(s, 2 * node + 1, t, highest);
    ASSERT_EQ(s.front(), ')');
    s.remove_prefix(1);
  }
}

// The table as the game would load it: the cells of the shape, the top index at
// the highest cell with a text.
void fill(std::string_view shape, BrainTree& t) {
  if (shape.empty()) return;
  Index highest = 0;
  parseShape(shape, 1, t, highest);
  EXPECT_TRUE(shape.empty()) << "left over: " << shape;
  t.setTopIndex(static_cast<int>(highest));
}

std::string shapeOf(const BrainTree& t, Index node = 1) {
  if (t.kindAt(node) != NodeKind::Question) return t.textAt(node);
  return t.textAt(node) + "(" + shapeOf(t, 2 * node) + ", " + shapeOf(t, 2 * node + 1) + ")";
}

// The output holds only cells the game reaches, and its top index is the highest one.
void expectOnlyReachable(const BrainTree& t) {
  std::vector<char> reach(BrainTree::kLastIndex + 1, 0);
  reach[1] = 1;
  int highest = 0;
  for (int i = 1; i <= BrainTree::kLastIndex; ++i) {
    if (reach[i] && t.kindAt(i) == NodeKind::Question) {
      if (2 * i <= BrainTree::kLastIndex) reach[2 * i] = 1;
      if (2 * i + 1 <= BrainTree::kLastIndex) reach[2 * i + 1] = 1;
    }
    if (t.textAt(i).empty()) continue;
    ASSERT_TRUE(reach[i]) << "cell " << i << " \"" << t.textAt(i) << "\" cannot be reached";
    highest = i;
  }
  EXPECT_EQ(t.topIndex(), highest);
}

bool isBlank(const BrainTree& t) {
  if (t.topIndex() != 0) return false;
  for (int i = 1; i <= BrainTree::kLastIndex; ++i) {
    if (!t.textAt(i).empty()) return false;
  }
  return true;
}

std::string kindsOf(const tools::MergeResult& r) {
  std::string out;
  for (const auto& e : r.events) {
    if (!out.empty()) out += ' ';
    switch (e.kind) {
      case MergeEventKind::FromMine: out += "mine"; break;
      case MergeEventKind::FromTheirs: out += "theirs"; break;
      case MergeEventKind::Graft: out += "graft"; break;
      case MergeEventKind::Duplicate: out += "twice"; break;
      case MergeEventKind::Conflict:
        out += e.taken ? "conflict>" + std::string(*e.taken == Side::Mine ? "mine" : "theirs") : "conflict";
        break;
    }
    out += "@" + std::to_string(e.node);
  }
  return out;
}

std::string messagesOf(const tools::MergeResult& r) {
  std::string out;
  for (const auto& e : r.events) out += e.message + "\n";
  return out;
}

struct Case {
  const char* name;
  const char* mine;
  const char* theirs;
  std::optional<const char*> base;
  std::optional<Side> prefer;
  const char* want;    // the merged tree; "" when the merge must fail
  const char* events;  // kind@node of every event, in order
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class MergeRules : public testing::TestWithParam<Case> {};

TEST_P(MergeRules, MergedTreeAndReport) {
  const Case& c = GetParam();
  BrainTree mine, theirs, base, out;
  fill(c.mine, mine);
  fill(c.theirs, theirs);
  tools::MergeOptions options;
  if (c.base) {
    fill(*c.base, base);
    options.base = &base;
  }
  options.prefer = c.prefer;
  const tools::MergeResult r = tools::mergeBrains(mine, theirs, options, out);
  EXPECT_EQ(kindsOf(r), c.events) << messagesOf(r);
  for (const auto& e : r.events) EXPECT_EQ(e.message.find('\n'), std::string::npos);
  if (std::string(c.want).empty()) {
    EXPECT_FALSE(r.ok);
    EXPECT_GT(r.conflicts, 0);
    EXPECT_TRUE(isBlank(out)) << "a failed merge wrote " << shapeOf(out);
    return;
  }
  ASSERT_TRUE(r.ok) << messagesOf(r);
  EXPECT_EQ(shapeOf(out), c.want) << messagesOf(r);
  expectOnlyReachable(out);
}

constexpr const char* kBase = "IS IT AN ANIMAL?(ROCK, DOG)";
// A chain of twelve questions down the Yes side, with DEEP at node 8191 (depth 12).
const std::string kChain = [] {
  std::string s = "DEEP";
  for (int i = 11; i >= 0; --i) s = "C" + std::to_string(i) + "?(N" + std::to_string(i) + ", " + s + ")";
  return s;
}();
std::string chainWith(const std::string& atDeep) {
  std::string s = kChain;
  s.replace(s.find("DEEP"), 4, atDeep);
  return s;
}
// One lesson at DEEP moves it to node 16383, two to 32767.
const std::string kChainMine1 = chainWith("M1?(A, DEEP)");
const std::string kChainMine2 = chainWith("M1?(A, M2?(B, DEEP))");
const std::string kChainTheirs1 = chainWith("T1?(X, DEEP)");
const std::string kChainTheirs2 = chainWith("T1?(X, T2?(Y, DEEP))");
const std::string kChainGrafted = chainWith("M1?(A, T1?(X, DEEP))");

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, MergeRules,
    testing::Values(
        Case{"Identical", "IS IT AN ANIMAL?(ROCK, BARK?(CAT, DOG))", "IS IT AN ANIMAL?(ROCK, BARK?(CAT, DOG))", {}, {},
             "IS IT AN ANIMAL?(ROCK, BARK?(CAT, DOG))", ""},
        // Both taught, at different words: each side's lesson is taken where the other still has the word.
        Case{"LessonsAtDifferentWords", "IS IT AN ANIMAL?(ROCK, BARK?(CAT, DOG))",
             "IS IT AN ANIMAL?(HEAVY?(SAND, ROCK), DOG)", kBase, {},
             "IS IT AN ANIMAL?(HEAVY?(SAND, ROCK), BARK?(CAT, DOG))", "theirs@2 mine@3"},
        Case{"OnlyTheirsTaught", kBase, "IS IT AN ANIMAL?(ROCK, BARK?(CAT, PET?(WOLF, DOG)))", {}, {},
             "IS IT AN ANIMAL?(ROCK, BARK?(CAT, PET?(WOLF, DOG)))", "theirs@3"},
        Case{"OnlyMineTaught", "IS IT AN ANIMAL?(ROCK, BARK?(CAT, PET?(WOLF, DOG)))", kBase, {}, {},
             "IS IT AN ANIMAL?(ROCK, BARK?(CAT, PET?(WOLF, DOG)))", "mine@3"},
        // The same question at the same word, each side then taught below it.
        Case{"SameQuestionThenApart", "IS IT AN ANIMAL?(ROCK, BARK?(PURR?(HEN, CAT), DOG))",
             "IS IT AN ANIMAL?(ROCK, BARK?(CAT, PET?(WOLF, DOG)))", {}, {},
             "IS IT AN ANIMAL?(ROCK, BARK?(PURR?(HEN, CAT), PET?(WOLF, DOG)))", "mine@6 theirs@7"},
        // Both taught different questions at DOG: theirs' goes in where mine has DOG.
        Case{"BothAtOneWord", "IS IT AN ANIMAL?(ROCK, BARK?(CAT, DOG))", "IS IT AN ANIMAL?(ROCK, PET?(WOLF, DOG))",
             {}, {}, "IS IT AN ANIMAL?(ROCK, BARK?(CAT, PET?(WOLF, DOG)))", "graft@3"},
        Case{"BothAtOneWordWithBase", "IS IT AN ANIMAL?(ROCK, BARK?(CAT, DOG))",
             "IS IT AN ANIMAL?(ROCK, PET?(WOLF, DOG))", kBase, {},
             "IS IT AN ANIMAL?(ROCK, BARK?(CAT, PET?(WOLF, DOG)))", "graft@3"},
        // Lessons on top of lessons on both sides, the old word deep inside each.
        Case{"BothAtOneWordDeep", "IS IT AN ANIMAL?(ROCK, BARK?(PURR?(HEN, CAT), BIG?(DOG, WOLF)))",
             "IS IT AN ANIMAL?(ROCK, PET?(FLY?(ELK, OWL), SMALL?(COW, DOG)))", {}, {},
             "IS IT AN ANIMAL?(ROCK, BARK?(PURR?(HEN, CAT), BIG?(PET?(FLY?(ELK, OWL), SMALL?(COW, DOG)), WOLF)))",
             "graft@3"},
        // A blank brain that both sides taught at once: the old word is the empty word.
        Case{"BothTaughtABlankBrain", "IS IT BIG?(, ELK)", "CAN IT FLY?(, OWL)", {}, {}, "IS IT BIG?(CAN IT FLY?(, OWL), ELK)",
             "graft@1"},
        Case{"BothTaughtABlankBrainWithBase", "IS IT BIG?(, ELK)", "CAN IT FLY?(, OWL)", "", {},
             "IS IT BIG?(CAN IT FLY?(, OWL), ELK)", "graft@1"},
        // Both taught CAT at DOG: without a base the word both taught at is unclear...
        Case{"SameWordBothSidesNoBase", "IS IT AN ANIMAL?(ROCK, BARK?(CAT, DOG))",
             "IS IT AN ANIMAL?(ROCK, PET?(CAT, DOG))", {}, {}, "", "conflict@3"},
        // ...with it, theirs' CAT is not taken twice, and its question goes with it.
        Case{"SameWordBothSidesWithBase", "IS IT AN ANIMAL?(ROCK, BARK?(CAT, DOG))",
             "IS IT AN ANIMAL?(ROCK, PET?(CAT, PET2?(WOLF, DOG)))", kBase, {},
             "IS IT AN ANIMAL?(ROCK, BARK?(CAT, PET2?(WOLF, DOG)))", "graft@3 twice@6"},
        // Theirs taught a word that mine holds elsewhere: left out, its sibling moves up.
        Case{"TheirsWordHeldElsewhere", "IS IT AN ANIMAL?(ROCK, BARK?(CAT, DOG))",
             "IS IT AN ANIMAL?(SOFT?(HEAVY?(SAND, ROCK), cat ), DOG)", kBase, {},
             "IS IT AN ANIMAL?(HEAVY?(SAND, ROCK), BARK?(CAT, DOG))", "theirs@2 twice@5 mine@3"},
        // Conflicts: nothing is merged.
        Case{"DifferentWords", "IS IT AN ANIMAL?(ROCK, DOG)", "IS IT AN ANIMAL?(ROCK, WOLF)", {}, {}, "", "conflict@3"},
        Case{"WordAgainstQuestionWithout", "IS IT AN ANIMAL?(ROCK, DOG)", "IS IT AN ANIMAL?(ROCK, PET?(CAT, WOLF))", {},
             {}, "", "conflict@3"},
        Case{"DifferentRoots", "IS IT AN ANIMAL?(ROCK, DOG)", "IS IT ALIVE?(ROCK, DOG)", kBase, {}, "", "conflict@1"},
        Case{"QuestionsSharingNothing", "IS IT AN ANIMAL?(ROCK, BARK?(CAT, DOG))",
             "IS IT AN ANIMAL?(ROCK, PET?(COW, WOLF))", {}, {}, "", "conflict@3"},
        Case{"BaseWordNotBelowBoth", "IS IT AN ANIMAL?(ROCK, BARK?(CAT, DOG))",
             "IS IT AN ANIMAL?(ROCK, PET?(COW, WOLF))", kBase, {}, "", "conflict@3"},
        Case{"EveryConflictReported", "IS IT AN ANIMAL?(STONE, BARK?(CAT, DOG))",
             "IS IT AN ANIMAL?(ROCK, PET?(COW, WOLF))", {}, {}, "", "conflict@2 conflict@3"},
        // --prefer takes one side's subtree at each conflict, and the rest is merged.
        Case{"PreferMine", "IS IT AN ANIMAL?(HEAVY?(SAND, ROCK), DOG)", "IS IT AN ANIMAL?(ROCK, PET?(CAT, WOLF))", {},
             Side::Mine, "IS IT AN ANIMAL?(HEAVY?(SAND, ROCK), DOG)", "mine@2 conflict>mine@3"},
        Case{"PreferTheirs", "IS IT AN ANIMAL?(HEAVY?(SAND, ROCK), DOG)", "IS IT AN ANIMAL?(ROCK, PET?(CAT, WOLF))",
             {}, Side::Theirs, "IS IT AN ANIMAL?(HEAVY?(SAND, ROCK), PET?(CAT, WOLF))", "mine@2 conflict>theirs@3"},
        // Theirs' side of a conflict brings only words mine holds: mine's stays.
        Case{"PreferTheirsButNothingNew", "IS IT AN ANIMAL?(HEAVY?(SAND, ROCK), DOG)",
             "IS IT AN ANIMAL?(ROCK, SAND)", {}, Side::Theirs, "IS IT AN ANIMAL?(HEAVY?(SAND, ROCK), DOG)",
             "mine@2 conflict>mine@3"},
        // Grafts that would not fit in the table: theirs' T2 would be at node 65535...
        Case{"GraftedQuestionPastTheTable", kChainMine2.c_str(), kChainTheirs2.c_str(), kChain.c_str(), {}, "",
             "conflict@8191"},
        // ...or theirs' words at 65534 and 65535, where no lesson fits.
        Case{"GraftedWordWithoutRoom", kChainMine2.c_str(), kChainTheirs1.c_str(), kChain.c_str(), {}, "",
             "conflict@8191"},
        Case{"GraftThatFits", kChainMine1.c_str(), kChainTheirs1.c_str(), kChain.c_str(), {}, kChainGrafted.c_str(),
             "graft@8191"},
        Case{"GraftPastTheTablePreferTheirs", kChainMine2.c_str(), kChainTheirs1.c_str(), kChain.c_str(),
             Side::Theirs, kChainTheirs1.c_str(), "conflict>theirs@8191"}));
// clang-format on

TEST(Merge, ReportNamesNodesTextsAndLosses) {
  BrainTree mine, theirs, out;
  fill("IS IT AN ANIMAL?(STONE, BARK?(CAT, DOG))", mine);
  fill("IS IT AN ANIMAL?(ROCK, PET?(COW, WOLF))", theirs);
  tools::MergeResult r = tools::mergeBrains(mine, theirs, {}, out);
  ASSERT_EQ(r.events.size(), 2u);
  EXPECT_EQ(r.events[0].message, "node 2: conflict: mine has \"STONE\", theirs has \"ROCK\"");
  EXPECT_EQ(r.events[1].message,
            "node 3: conflict: mine has \"BARK?\", theirs has \"PET?\", and their subtrees share no word");

  tools::MergeOptions prefer;
  prefer.prefer = Side::Mine;
  r = tools::mergeBrains(mine, theirs, prefer, out);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.conflicts, 2);
  EXPECT_EQ(r.events[1].wordsLeftOut, (std::vector<std::string>{"COW", "WOLF"}));
  EXPECT_NE(r.events[1].message.find("--prefer mine"), std::string::npos) << r.events[1].message;
  EXPECT_NE(r.events[1].message.find("theirs' \"COW\" and \"WOLF\" are lost"), std::string::npos)
      << r.events[1].message;

  BrainTree m2, t2, base, out2;
  fill("IS IT AN ANIMAL?(ROCK, BARK?(CAT, DOG))", m2);
  fill("IS IT AN ANIMAL?(ROCK, PET?(CAT, PET2?(WOLF, DOG)))", t2);
  fill(kBase, base);
  tools::MergeOptions withBase;
  withBase.base = &base;
  r = tools::mergeBrains(m2, t2, withBase, out2);
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.events.size(), 2u);
  EXPECT_EQ(r.events[0].graftedAt, 7);
  EXPECT_EQ(r.events[0].message,
            "node 3: both taught at \"DOG\": mine's \"BARK?\" stays, and theirs' \"PET2?\" with what lies below it "
            "(\"WOLF\" and \"DOG\") goes in at node 7, in the place of \"DOG\"");
  EXPECT_EQ(r.events[1].message,
            "theirs' node 6: \"CAT\" is not taken twice, mine holds it at node 6; theirs' question \"PET?\" "
            "(node 3) goes too");
  EXPECT_EQ(r.events[1].questionsLeftOut, (std::vector<std::string>{"PET?"}));

  // Merged again: theirs' side holds nothing that the output lacks.
  BrainTree again;
  r = tools::mergeBrains(out2, t2, withBase, again);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(shapeOf(again), shapeOf(out2));
  EXPECT_EQ(r.events[0].message,
            "node 3: both taught at \"DOG\": mine's \"BARK?\" stays, and theirs' \"PET?\" and what lies below it "
            "bring no word that mine lacks");
}

// ---------------------------------------------------------------------------
// Random lesson histories.

using Step = std::pair<std::string, bool>;  // a question and the answer given to it (true: Yes)

std::vector<Step> answersTo(const BrainTree& t, Index leaf) {
  std::vector<Step> path;
  for (Index n = leaf; n > 1; n /= 2) path.push_back({t.textAt(n / 2), n % 2 == 1});
  std::reverse(path.begin(), path.end());
  return path;
}

// Is there a leaf holding `word` below `node` whose way from the root answers
// every step of `path` in order? Questions of the output that the path does not
// hold (those a graft put in) may be answered either way; steps in `skippable`
// (questions left out with a word not taken twice) may be missing.
struct PathSearch {
  const BrainTree& out;
  const std::vector<Step>& path;
  const std::string& word;
  const std::set<std::string>& skippable;
  std::unordered_set<Index> failed;

  bool from(Index node, std::size_t k) {
    if (node > BrainTree::kLastIndex) return false;
    const Index key = node * 64 + static_cast<Index>(k);
    if (failed.count(key)) return false;
    const bool found = search(node, k);
    if (!found) failed.insert(key);
    return found;
  }
  bool search(Index node, std::size_t k) {
    if (k < path.size() && skippable.count(path[k].first) && from(node, k + 1)) return true;
    if (out.kindAt(node) != NodeKind::Question) return k == path.size() && out.textAt(node) == word;
    if (k < path.size() && path[k].first == out.textAt(node) && from(2 * node + path[k].second, k + 1)) return true;
    return from(2 * node, k) || from(2 * node + 1, k);
  }
};

std::vector<Index> leavesOf(const BrainTree& t, Index node = 1) {
  if (node > BrainTree::kLastIndex) return {};
  if (t.kindAt(node) != NodeKind::Question) return {node};
  std::vector<Index> out = leavesOf(t, 2 * node);
  for (Index i : leavesOf(t, 2 * node + 1)) out.push_back(i);
  return out;
}

bool isWordLeaf(const BrainTree& t, Index i) { return !t.textAt(i).empty() && t.kindAt(i) == NodeKind::Word; }

bool under(Index node, Index top) {
  while (node > top) node /= 2;
  return node == top;
}

std::set<tools::Issue> errorsOf(const BrainTree& t) {
  std::set<tools::Issue> out;
  for (const auto& f : tools::checkTree(t)) {
    if (f.severity == tools::Severity::Error) out.insert(f.issue);
  }
  return out;
}

// Every word of both sides is in the output where its own answers lead, or the
// report says why not; the output holds only reachable cells; check finds no
// kind of error in it that neither side had, and no word lost its room.
void expectMergedWell(const BrainTree& mine, const BrainTree& theirs, const tools::MergeResult& r, const BrainTree& out,
                      const std::string& what) {
  SCOPED_TRACE(what + "\n" + messagesOf(r) + "mine:   " + shapeOf(mine) + "\ntheirs: " + shapeOf(theirs) +
               "\nout:    " + shapeOf(out));
  ASSERT_TRUE(r.ok);
  expectOnlyReachable(out);

  std::set<std::string> outWords;
  std::map<std::string, Index> outLeaf;
  for (Index leaf : leavesOf(out)) {
    if (isWordLeaf(out, leaf)) {
      outWords.insert(tools::wordKey(out.textAt(leaf)));
      outLeaf[out.textAt(leaf)] = leaf;
    }
  }
  std::set<std::string> twice;      // theirs' words not taken twice
  std::set<std::string> skippable;  // theirs' questions that went with them
  for (const auto& e : r.events) {
    if (e.kind != MergeEventKind::Duplicate) continue;
    for (const auto& w : e.wordsLeftOut) twice.insert(tools::wordKey(w));
    for (const auto& q : e.questionsLeftOut) skippable.insert(q);
  }
  const std::set<std::string> none;
  for (const Side side : {Side::Mine, Side::Theirs}) {
    const BrainTree& t = side == Side::Mine ? mine : theirs;
    for (Index leaf : leavesOf(t)) {
      if (!isWordLeaf(t, leaf)) continue;
      const std::string& w = t.textAt(leaf);
      const std::string key = tools::wordKey(w);
      const tools::MergeEvent* lostAt = nullptr;
      for (const auto& e : r.events) {
        if (e.kind == MergeEventKind::Conflict && e.taken && *e.taken != side && under(leaf, e.node)) lostAt = &e;
      }
      if (lostAt) {
        const auto& lost = lostAt->wordsLeftOut;
        EXPECT_TRUE(outWords.count(key) || std::find(lost.begin(), lost.end(), w) != lost.end())
            << "\"" << w << "\" is neither in the output nor reported lost";
        continue;
      }
      if (side == Side::Theirs && twice.count(key)) {
        EXPECT_TRUE(outWords.count(key)) << "\"" << w << "\", left out as mine's, is not in the output";
        continue;
      }
      const std::vector<Step> path = answersTo(t, leaf);
      PathSearch search{out, path, w, side == Side::Theirs ? skippable : none, {}};
      EXPECT_TRUE(search.from(1, 0)) << (side == Side::Mine ? "mine's" : "theirs'") << " \"" << w << "\" at node "
                                     << leaf << " is not reached by its own answers";
    }
  }
  // Words only come from the two sides, and none lost its room for a lesson.
  for (const auto& [w, leaf] : outLeaf) {
    std::vector<Index> from;
    for (const BrainTree* t : {&mine, &theirs}) {
      for (Index l : leavesOf(*t)) {
        if (t->textAt(l) == w) from.push_back(l);
      }
    }
    ASSERT_FALSE(from.empty()) << "\"" << w << "\" comes from neither side";
    if (leaf > BrainTree::kLastLessonNode) {
      EXPECT_GE(*std::max_element(from.begin(), from.end()), leaf) << "\"" << w << "\" lost its room for a lesson";
    }
  }
  std::set<tools::Issue> before = errorsOf(mine);
  before.merge(errorsOf(theirs));
  for (tools::Issue issue : errorsOf(out)) {
    EXPECT_TRUE(before.count(issue)) << "check finds a new kind of error: " << static_cast<int>(issue);
  }
}

const std::vector<std::string> kWords = {"CAT", "DOG", "COW", "HEN", "OWL", "EEL", "ANT", "BEE", "YAK", "ELK"};
const std::vector<std::string> kQuestions = {"IS IT BIG?", "CAN IT FLY?", "DOES IT SWIM?", "IS IT WILD?",
                                             "HAS IT FUR?"};

// One lesson as a player gives it: at a word leaf (half the time the deepest),
// a word from the pool that the brain does not hold yet, through the game's own
// navigation and lesson.
void teach(BrainTree& t, std::mt19937& rng) {
  std::vector<Index> leaves;
  std::set<std::string> held;
  for (Index leaf : leavesOf(t)) {
    if (t.kindAt(leaf) == NodeKind::DeadEnd) continue;
    leaves.push_back(leaf);
    held.insert(t.textAt(leaf));
  }
  std::vector<std::string> fresh;
  for (const auto& w : kWords) {
    if (!held.count(w)) fresh.push_back(w);
  }
  if (leaves.empty() || fresh.empty()) return;
  const Index leaf = rng() % 2 ? leaves.back() : leaves[rng() % leaves.size()];
  if (!BrainTree::lessonFits(leaf)) return;
  t.resetToPrompt();
  t.followAnswer(Answer::Yes);
  for (int bit = std::bit_width(static_cast<std::uint64_t>(leaf)) - 2; bit >= 0; --bit) {
    t.followAnswer(knowledge::answerTo(leaf >> bit));
  }
  ASSERT_EQ(t.nodeIndex(), leaf);
  ASSERT_TRUE(t.learnWord(rng() % 2 ? Answer::Yes : Answer::No, fresh[rng() % fresh.size()],
                          kQuestions[rng() % kQuestions.size()]));
  t.resetToPrompt();
}

// The same tree from the root (the top index aside: a lesson may leave it at an empty cell).
bool sameTree(const BrainTree& a, const BrainTree& b) { return shapeOf(a) == shapeOf(b); }

// Empties the cells the game reaches: all that the tables of a round hold.
void clearTree(BrainTree& t, Index node = 1) {
  if (node > BrainTree::kLastIndex) return;
  if (t.kindAt(node) == NodeKind::Question) {
    clearTree(t, 2 * node);
    clearTree(t, 2 * node + 1);
  }
  t.setText(node, "");
  if (node == 1) t.setTopIndex(0);
}

// The tables of one round, allocated once and emptied for each round.
struct Tables {
  BrainTree base, mine, theirs, out, resolved, noBase, self, fromBase, toBase;
  void clear() {
    for (BrainTree* t : {&base, &mine, &theirs, &out, &resolved, &noBase, &self, &fromBase, &toBase}) clearTree(*t);
  }
};

TEST(MergeProperty, RandomLessonHistoriesFromOneBase) {
  const std::vector<std::string> bases = {"", "IS IT AN ANIMAL?(ROCK, DOG)",
                                          "IS IT AN ANIMAL?(IS IT A PLANT?(***, TREE), BARK?(CAT, DOG))", kChain};
  std::mt19937 rng(20261213);
  std::map<MergeEventKind, int> seen;
  int preferred = 0;
  int pastTable = 0;
  auto tables = std::make_unique<Tables>();
  auto& [base, mine, theirs, out, resolved, noBase, self, fromBase, toBase] = *tables;
  for (int round = 0; round < 300; ++round) {
    tables->clear();
    const std::string& shape = bases[round % bases.size()];
    fill(shape, base);
    fill(shape, mine);
    fill(shape, theirs);
    const int mineLessons = static_cast<int>(rng() % 6);
    const int theirLessons = static_cast<int>(rng() % 6);
    for (int i = 0; i < mineLessons; ++i) teach(mine, rng);
    for (int i = 0; i < theirLessons; ++i) teach(theirs, rng);
    const std::string what = "round " + std::to_string(round);

    tools::MergeOptions options;
    options.base = &base;
    const tools::MergeResult r = tools::mergeBrains(mine, theirs, options, out);
    for (const auto& e : r.events) {
      ++seen[e.kind];
      pastTable += e.message.find("past 49999") != std::string::npos;
    }
    if (r.ok) {
      expectMergedWell(mine, theirs, r, out, what);
    } else {
      ASSERT_GT(r.conflicts, 0) << what;
      ASSERT_TRUE(isBlank(out)) << what << ": a failed merge wrote cells";
      for (const Side side : {Side::Mine, Side::Theirs}) {
        options.prefer = side;
        clearTree(resolved);
        const tools::MergeResult rp = tools::mergeBrains(mine, theirs, options, resolved);
        expectMergedWell(mine, theirs, rp, resolved,
                         what + (side == Side::Mine ? " --prefer mine" : " --prefer theirs"));
        ++preferred;
      }
      options.prefer.reset();
    }

    // Without the base: where the merge succeeds, it found the same words both taught at.
    const tools::MergeResult rn = tools::mergeBrains(mine, theirs, {}, noBase);
    if (rn.ok) {
      ASSERT_TRUE(r.ok) << what << ": merges without the base but not with it\n" << messagesOf(r);
      ASSERT_TRUE(sameTree(out, noBase)) << what << ": with the base " << shapeOf(out) << "\nwithout "
                                         << shapeOf(noBase);
    }

    // A side merged with itself or with the base is that side.
    ASSERT_TRUE(tools::mergeBrains(mine, mine, {}, self).ok);
    ASSERT_TRUE(tools::mergeBrains(base, theirs, {}, fromBase).ok);
    ASSERT_TRUE(tools::mergeBrains(theirs, base, {}, toBase).ok);
    EXPECT_TRUE(sameTree(self, mine)) << what;
    EXPECT_TRUE(sameTree(fromBase, theirs)) << what << ": " << shapeOf(fromBase);
    EXPECT_TRUE(sameTree(toBase, theirs)) << what << ": " << shapeOf(toBase);
    if (testing::Test::HasFailure()) return;
  }
  // The histories reach every rule.
  for (MergeEventKind kind : {MergeEventKind::FromMine, MergeEventKind::FromTheirs, MergeEventKind::Graft,
                              MergeEventKind::Duplicate, MergeEventKind::Conflict}) {
    EXPECT_GT(seen[kind], 5) << "event kind " << static_cast<int>(kind);
  }
  EXPECT_GT(preferred, 5);
  EXPECT_GT(pastTable, 0);
}

}  // namespace
