// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Joining two brains: the walk from the root, grafts, words not taken twice, conflicts.
#include "tools/BrainMerge.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

#include "tools/BrainCheck.h"

namespace tools {

using knowledge::BrainTree;
using knowledge::NodeKind;

namespace {

using Index = std::int64_t;
constexpr Index kLast = BrainTree::kLastIndex;
constexpr Index kLastLesson = BrainTree::kLastLessonNode;

bool isQuestion(const BrainTree& t, Index i) { return t.kindAt(i) == NodeKind::Question; }

// A leaf that counts as a word for duplicates, as check counts them.
bool isWord(const BrainTree& t, Index i) { return !t.textAt(i).empty() && t.kindAt(i) == NodeKind::Word; }

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// "\"A\", \"B\" and \"C\"", or the first few and how many more.
std::string listOf(const std::vector<std::string>& texts, bool quote = true) {
  constexpr std::size_t kShown = 6;
  const std::size_t shown = std::min(texts.size(), kShown);
  std::string out;
  for (std::size_t i = 0; i < shown; ++i) {
    if (i > 0) out += (i + 1 == shown && texts.size() <= kShown) ? " and " : ", ";
    out += quote ? quoted(texts[i]) : texts[i];
  }
  if (texts.size() > kShown) out += " and " + std::to_string(texts.size() - kShown) + " more";
  return out;
}

std::string nodes(const std::vector<Index>& list) {
  std::vector<std::string> numbers;
  for (Index i : list) numbers.push_back(std::to_string(i));
  return (list.size() == 1 ? "node " : "nodes ") + listOf(numbers, false);
}

// The leaves at and below node i, No side first.
void leavesUnder(const BrainTree& t, Index i, std::vector<Index>& out) {
  if (isQuestion(t, i)) {
    leavesUnder(t, 2 * i, out);
    leavesUnder(t, 2 * i + 1, out);
  } else {
    out.push_back(i);
  }
}

std::vector<Index> leavesUnder(const BrainTree& t, Index i) {
  std::vector<Index> out;
  leavesUnder(t, i, out);
  return out;
}

std::vector<std::string> wordsUnder(const BrainTree& t, Index i) {
  std::vector<std::string> out;
  for (Index leaf : leavesUnder(t, i)) {
    if (isWord(t, leaf)) out.push_back(t.textAt(leaf));
  }
  return out;
}

// What the walk decided at a node where the two brains part.
enum class Action {
  Mine,    // mine's subtree
  Theirs,  // theirs' subtree, less the words mine holds elsewhere
  Graft,   // mine's subtree, with theirs' in the place of the word both taught at
  Open,    // a conflict without a side to prefer
};

struct Point {
  Action action = Action::Open;
  bool conflict = false;
  std::string why;          // for a conflict: what the two sides hold and why they do not join
  Index anchorMine = 0;     // graft: mine's leaf of the word both taught at
  Index anchorTheirs = 0;   // graft: theirs' leaf of that word
  bool nothingNew = false;  // theirs' side was to be taken but holds only words mine has elsewhere
};

// Word key -> the node of mine that holds it in the output.
using WordMap = std::unordered_map<std::string, Index>;

// Which of theirs' leaves are left out: words that mine holds in the output,
// except the leaf of the word both taught at, which takes mine's place.
struct Pruner {
  const BrainTree& theirs;
  const WordMap& mineWords;
  Index anchor = 0;

  bool dropped(Index s) const {
    return s != anchor && isWord(theirs, s) && mineWords.count(wordKey(theirs.textAt(s))) > 0;
  }
  // True when the subtree at s keeps at least one leaf.
  bool kept(Index s) const {
    if (isQuestion(theirs, s)) return kept(2 * s) || kept(2 * s + 1);
    return !dropped(s);
  }
};

// Lays theirs' subtree at s onto node d of the output, as the pruner leaves it:
// a question whose one side keeps nothing is left out, and its other side takes
// its place. Call only where pruner.kept(s).
template <typename OnNode, typename OnLeftOut>
void place(const Pruner& pr, Index s, Index d, OnNode&& onNode, OnLeftOut&& onLeftOut) {
  if (!isQuestion(pr.theirs, s)) {
    onNode(s, d);
    return;
  }
  const bool no = pr.kept(2 * s);
  const bool yes = pr.kept(2 * s + 1);
  if (no && yes) {
    onNode(s, d);
    place(pr, 2 * s, 2 * d, onNode, onLeftOut);
    place(pr, 2 * s + 1, 2 * d + 1, onNode, onLeftOut);
    return;
  }
  onLeftOut(s, yes ? 2 * s : 2 * s + 1);
  place(pr, yes ? 2 * s + 1 : 2 * s, d, onNode, onLeftOut);
}

class Merger {
 public:
  Merger(const BrainTree& mine, const BrainTree& theirs, const MergeOptions& options)
      : mine_(mine), theirs_(theirs), options_(options) {}

  MergeResult run(BrainTree& out) {
    classify(1);
    settle();
    MergeResult result;
    report(result);
    result.ok =
        std::none_of(points_.begin(), points_.end(), [](const auto& p) { return p.second.action == Action::Open; });
    if (result.ok) {
      build(1, out);
      out.setTopIndex(static_cast<int>(top_));
    }
    return result;
  }

 private:
  const BrainTree& mine_;
  const BrainTree& theirs_;
  const MergeOptions& options_;
  std::map<Index, Point> points_;
  WordMap mineWords_;
  Index top_ = 0;

  void conflict(Index p, std::string why) {
    Point pt;
    pt.conflict = true;
    pt.why = std::move(why);
    pt.action = !options_.prefer ? Action::Open : *options_.prefer == Side::Mine ? Action::Mine : Action::Theirs;
    points_[p] = std::move(pt);
  }

  void decide(Index p, Action action) {
    Point pt;
    pt.action = action;
    points_[p] = std::move(pt);
  }

  // Walks the nodes both brains hold alike and decides at each node where they part.
  void classify(Index p) {
    const std::string& m = mine_.textAt(p);
    const std::string& t = theirs_.textAt(p);
    const bool mq = isQuestion(mine_, p);
    const bool tq = isQuestion(theirs_, p);
    if (m == t) {
      if (mq) {
        classify(2 * p);
        classify(2 * p + 1);
      }
      return;
    }
    const std::string sides = "mine has " + quoted(m) + ", theirs has " + quoted(t);
    if (!mq && !tq) {
      conflict(p, sides);
    } else if (mq && !tq) {
      if (holdsLeaf(mine_, p, t)) {
        decide(p, Action::Mine);
      } else {
        conflict(p, sides + ", a word that mine's question does not lead to");
      }
    } else if (!mq && tq) {
      if (holdsLeaf(theirs_, p, m)) {
        decide(p, Action::Theirs);
      } else {
        conflict(p, sides + ", a question that does not lead to mine's word");
      }
    } else {
      classifyTwoQuestions(p, sides);
    }
  }

  static bool holdsLeaf(const BrainTree& t, Index p, const std::string& text) {
    for (Index leaf : leavesUnder(t, p)) {
      if (t.textAt(leaf) == text) return true;
    }
    return false;
  }

  // True when the base has a node p: every node above it is a question. Below a
  // word of the base both sides taught alike before they parted, and the base
  // cannot tell the word at which they parted.
  bool baseHolds(Index p) const {
    if (!options_.base) return false;
    for (Index a = p / 2; a >= 1; a /= 2) {
      if (!isQuestion(*options_.base, a)) return false;
    }
    return true;
  }

  // Different questions at p: both sides taught at one word, or a conflict.
  void classifyTwoQuestions(Index p, const std::string& sides) {
    const std::vector<Index> ml = leavesUnder(mine_, p);
    const std::vector<Index> tl = leavesUnder(theirs_, p);
    auto leavesOf = [](const BrainTree& t, const std::vector<Index>& leaves, const std::string& text) {
      std::vector<Index> out;
      for (Index leaf : leaves) {
        if (t.textAt(leaf) == text) out.push_back(leaf);
      }
      return out;
    };
    std::string word;
    if (baseHolds(p)) {
      word = options_.base->textAt(p);
      if (options_.base->kindAt(p) == NodeKind::Question) {
        conflict(p, sides + ", and the base has the question " + quoted(word) + " there, not a word both taught at");
        return;
      }
    } else {
      std::set<std::string> theirsTexts;
      for (Index leaf : tl) theirsTexts.insert(theirs_.textAt(leaf));
      std::set<std::string> shared;
      for (Index leaf : ml) {
        if (theirsTexts.count(mine_.textAt(leaf))) shared.insert(mine_.textAt(leaf));
      }
      if (shared.empty()) {
        conflict(p, sides + ", and their subtrees share no word");
        return;
      }
      if (shared.size() > 1) {
        conflict(p, sides + ", and their subtrees share " + std::to_string(shared.size()) + " words (" +
                        listOf({shared.begin(), shared.end()}) +
                        "), so the word both taught at is not clear (--base BASE tells)");
        return;
      }
      word = *shared.begin();
    }
    const std::vector<Index> atMine = leavesOf(mine_, ml, word);
    const std::vector<Index> atTheirs = leavesOf(theirs_, tl, word);
    if (atMine.size() != 1 || atTheirs.size() != 1) {
      const std::string where =
          atMine.empty() || atTheirs.empty() ? "is not below both" : "stands at more than one leaf below them";
      conflict(p, sides + ", and " + (baseHolds(p) ? "the base's word " : "their shared word ") + quoted(word) + " " +
                      where);
      return;
    }
    Point pt;
    pt.action = Action::Graft;
    pt.anchorMine = atMine.front();
    pt.anchorTheirs = atTheirs.front();
    points_[p] = std::move(pt);
  }

  // The words mine keeps in the output, with their nodes (mine's words never move).
  void collectMineWords(Index p) {
    auto it = points_.find(p);
    if (it != points_.end()) {
      const Point& pt = it->second;
      if (pt.action == Action::Theirs) return;
      for (Index leaf : leavesUnder(mine_, p)) {
        if (pt.action == Action::Graft && leaf == pt.anchorMine) continue;
        addMineWord(leaf);
      }
      return;
    }
    if (isQuestion(mine_, p)) {
      collectMineWords(2 * p);
      collectMineWords(2 * p + 1);
    } else {
      addMineWord(p);
    }
  }

  void addMineWord(Index leaf) {
    if (isWord(mine_, leaf)) mineWords_.emplace(wordKey(mine_.textAt(leaf)), leaf);
  }

  Pruner prunerFor(const Point& pt) const {
    return Pruner{theirs_, mineWords_, pt.action == Action::Graft ? pt.anchorTheirs : 0};
  }

  // Where theirs' subtree at p goes: its highest node in the output and the text there.
  struct Landing {
    Index highest = 0;
    Index from = 0;  // theirs' node that lands there
  };
  Landing landing(const Point& pt, Index p) const {
    Landing l;
    place(
        prunerFor(pt), p, pt.anchorMine,
        [&](Index s, Index d) {
          if (d > l.highest) l = {d, s};
        },
        [](Index, Index) {});
    return l;
  }

  // Grafts that do not fit become conflicts, and theirs' subtrees that bring
  // nothing new give way to mine's, until nothing changes. Each point only moves
  // forward (graft, then a side; theirs, then mine), so this ends.
  void settle() {
    for (bool changed = true; changed;) {
      changed = false;
      mineWords_.clear();
      collectMineWords(1);
      for (auto& [p, pt] : points_) {
        if (pt.action == Action::Theirs) {
          if (!prunerFor(pt).kept(p)) {
            pt.action = Action::Mine;
            pt.nothingNew = true;
            changed = true;
          }
        } else if (pt.action == Action::Graft) {
          const Landing l = landing(pt, p);
          if (l.highest <= kLastLesson) continue;
          const std::string& word = mine_.textAt(pt.anchorMine);
          const bool question = isQuestion(theirs_, l.from);
          std::string why = "both taught at " + quoted(word) + " (mine " + quoted(mine_.textAt(p)) + ", theirs " +
                            quoted(theirs_.textAt(p)) + "), but with theirs' subtree in the place of " + quoted(word) +
                            " at node " + std::to_string(pt.anchorMine) + ", theirs' " +
                            (question ? "question " : "word ") + quoted(theirs_.textAt(l.from)) + " would be at node " +
                            std::to_string(l.highest) + ", past 49999" + (question ? "" : ", where no lesson fits");
          conflict(p, std::move(why));
          changed = true;
        }
      }
    }
  }

  void report(MergeResult& result) {
    // The keys of every word in the output, for the words a conflict loses.
    std::set<std::string> outWords;
    for (const auto& entry : mineWords_) outWords.insert(entry.first);
    for (const auto& [p, pt] : points_) {
      if (pt.action != Action::Theirs && pt.action != Action::Graft) continue;
      place(
          prunerFor(pt), p, pt.action == Action::Graft ? pt.anchorMine : p,
          [&](Index s, Index) {
            if (isWord(theirs_, s)) outWords.insert(wordKey(theirs_.textAt(s)));
          },
          [](Index, Index) {});
    }

    for (const auto& [p, pt] : points_) {
      MergeEvent e;
      e.node = p;
      const std::string& m = mine_.textAt(p);
      const std::string& t = theirs_.textAt(p);
      if (pt.conflict) {
        ++result.conflicts;
        e.kind = MergeEventKind::Conflict;
        e.message = "node " + std::to_string(p) + ": conflict: " + pt.why;
        if (pt.action != Action::Open) {
          const Side side = pt.action == Action::Theirs ? Side::Theirs : Side::Mine;
          e.taken = side;
          const BrainTree& loser = side == Side::Mine ? theirs_ : mine_;
          for (const std::string& w : wordsUnder(loser, p)) {
            if (!outWords.count(wordKey(w))) e.wordsLeftOut.push_back(w);
          }
          if (pt.nothingNew) {
            e.message += "; theirs' side holds only words that mine has elsewhere, so mine's is taken";
          } else {
            e.message += side == Side::Mine ? "; mine's side is taken (--prefer mine)"
                                            : "; theirs' side is taken (--prefer theirs)";
          }
          if (!e.wordsLeftOut.empty()) {
            e.message += std::string(", and ") + (side == Side::Mine ? "theirs' " : "mine's ") +
                         listOf(e.wordsLeftOut) + (e.wordsLeftOut.size() == 1 ? " is" : " are") + " lost";
          }
        }
      } else if (pt.action == Action::Mine) {
        e.kind = MergeEventKind::FromMine;
        if (pt.nothingNew) {
          e.message = "node " + std::to_string(p) + ": theirs' " + quoted(t) + " and what lies below it hold only " +
                      "words that mine has elsewhere, so mine's " + quoted(m) + " stays";
        } else {
          e.message = "node " + std::to_string(p) + ": from mine: " + quoted(m) + " and what lies below it (" +
                      listOf(wordsUnder(mine_, p)) + "), where theirs has " + quoted(t);
        }
      } else if (pt.action == Action::Theirs) {
        e.kind = MergeEventKind::FromTheirs;
        const Index root = placedRoot(pt, p);
        if (!isQuestion(theirs_, root)) {
          e.message = "node " + std::to_string(p) + ": theirs' " + quoted(t) +
                      " and what lies below it bring no word that mine lacks, so mine's " + quoted(m) + " stays";
        } else {
          e.message = "node " + std::to_string(p) + ": from theirs: " + quoted(theirs_.textAt(root)) +
                      " and what lies below it (" + listOf(placedWords(pt, p)) + "), where mine has " + quoted(m);
        }
      } else if (pt.action == Action::Graft) {
        e.kind = MergeEventKind::Graft;
        e.graftedAt = pt.anchorMine;
        const std::string& word = mine_.textAt(pt.anchorMine);
        const Index root = placedRoot(pt, p);
        e.message =
            "node " + std::to_string(p) + ": both taught at " + quoted(word) + ": mine's " + quoted(m) + " stays, and ";
        if (!isQuestion(theirs_, root)) {
          e.message += "theirs' " + quoted(t) + " and what lies below it bring no word that mine lacks";
        } else {
          e.message += "theirs' " + quoted(theirs_.textAt(root)) + " with what lies below it (" +
                       listOf(placedWords(pt, p)) + ") goes in at node " + std::to_string(pt.anchorMine) +
                       ", in the place of " + quoted(word);
        }
      } else {
        continue;
      }
      result.events.push_back(std::move(e));
      if (pt.action == Action::Theirs || pt.action == Action::Graft) reportLeftOut(pt, p, result);
    }
  }

  // Theirs' node that lands at the top of theirs' part: p's own, unless words
  // left out took the questions above it along.
  Index placedRoot(const Point& pt, Index p) const {
    Index root = 0;
    place(
        prunerFor(pt), p, 1,
        [&](Index s, Index d) {
          if (d == 1) root = s;
        },
        [](Index, Index) {});
    return root;
  }

  std::vector<std::string> placedWords(const Point& pt, Index p) const {
    std::vector<std::string> out;
    place(
        prunerFor(pt), p, pt.action == Action::Graft ? pt.anchorMine : p,
        [&](Index s, Index) {
          if (isWord(theirs_, s)) out.push_back(theirs_.textAt(s));
        },
        [](Index, Index) {});
    return out;
  }

  // One event for each of theirs' questions left out with the words below one side of it.
  void reportLeftOut(const Point& pt, Index p, MergeResult& result) const {
    const Pruner pr = prunerFor(pt);
    place(
        pr, p, pt.action == Action::Graft ? pt.anchorMine : p, [](Index, Index) {},
        [&](Index q, Index side) {
          MergeEvent e;
          e.kind = MergeEventKind::Duplicate;
          std::vector<Index> wordNodes;
          std::vector<Index> mineNodes;
          e.questionsLeftOut.push_back(theirs_.textAt(q));
          std::vector<Index> inside;
          collectQuestions(side, inside);
          for (Index i : inside) e.questionsLeftOut.push_back(theirs_.textAt(i));
          for (Index leaf : leavesUnder(theirs_, side)) {
            wordNodes.push_back(leaf);
            e.wordsLeftOut.push_back(theirs_.textAt(leaf));
            mineNodes.push_back(mineWords_.at(wordKey(theirs_.textAt(leaf))));
          }
          e.node = wordNodes.front();
          const bool one = wordNodes.size() == 1;
          e.message = "theirs' " + nodes(wordNodes) + ": " + listOf(e.wordsLeftOut) + (one ? " is" : " are") +
                      " not taken twice, mine holds " + (one ? "it" : "them") + " at " + nodes(mineNodes) +
                      "; theirs' " + (e.questionsLeftOut.size() == 1 ? "question " : "questions ") +
                      listOf(e.questionsLeftOut) + " (" + nodes(withQuestion(q, inside)) + ") " +
                      (e.questionsLeftOut.size() == 1 ? "goes" : "go") + " too";
          result.events.push_back(std::move(e));
        });
  }

  void collectQuestions(Index s, std::vector<Index>& out) const {
    if (!isQuestion(theirs_, s)) return;
    out.push_back(s);
    collectQuestions(2 * s, out);
    collectQuestions(2 * s + 1, out);
  }

  static std::vector<Index> withQuestion(Index q, std::vector<Index> inside) {
    inside.insert(inside.begin(), q);
    return inside;
  }

  void write(BrainTree& out, Index d, const std::string& text) {
    if (text.empty()) return;
    out.setText(d, text);
    top_ = std::max(top_, d);
  }

  void copyMine(Index p, BrainTree& out) {
    if (p > kLast) return;
    write(out, p, mine_.textAt(p));
    if (isQuestion(mine_, p)) {
      copyMine(2 * p, out);
      copyMine(2 * p + 1, out);
    }
  }

  void build(Index p, BrainTree& out) {
    auto it = points_.find(p);
    if (it == points_.end()) {
      if (p > kLast) return;
      write(out, p, mine_.textAt(p));
      if (isQuestion(mine_, p)) {
        build(2 * p, out);
        build(2 * p + 1, out);
      }
      return;
    }
    const Point& pt = it->second;
    if (pt.action == Action::Mine || pt.action == Action::Graft) copyMine(p, out);
    if (pt.action == Action::Theirs || pt.action == Action::Graft) {
      place(
          prunerFor(pt), p, pt.action == Action::Graft ? pt.anchorMine : p,
          [&](Index s, Index d) { write(out, d, theirs_.textAt(s)); }, [](Index, Index) {});
    }
  }
};

}  // namespace

MergeResult mergeBrains(const BrainTree& mine, const BrainTree& theirs, const MergeOptions& options, BrainTree& out) {
  return Merger(mine, theirs, options).run(out);
}

}  // namespace tools
