#!/usr/bin/env python3
# Copyright (C) 2026 The Zarvo developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""player-check.py: measures the supplied brains as ordinary players meet them.

  questions  draws the words to check (a seeded sample of Word, every word of
             State, Country and President; --games BRAIN=N draws N words of
             that brain instead) and writes, shuffled, one row for
             each question on each word's path: id, brain, word, question.
             Nothing in it tells the brain's answer, so a reviewer answers every
             row as a typical player who thinks of that word would.
  score      reads the reviewer's answers (id and Y or N) and walks each brain
             with them: a word is reached when every answer on its path is the
             brain's. Prints the rate per brain and, for each word missed, the
             question where the walk left the word's path.

The paths come from `zarvo-brain table`, so the brains are read by the game's
own code. Standard library only.
"""

import argparse
import os
import random
import subprocess
import sys
from collections import OrderedDict

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SAMPLED = "Word"
WHOLE = ("State", "Country", "President")
DEFAULT_SAMPLE = 100


def default_tool():
    built = os.path.join(ROOT, "build", "bin", "zarvo-brain")
    return built if os.access(built, os.X_OK) else "zarvo-brain"


def read_paths(tool, data, brain):
    """Every word of a brain with its path: (node, question, 'Y' or 'N') from the root down."""
    path = os.path.join(data, brain + ".brn")
    try:
        done = subprocess.run([tool, "table", "--utf8", path], capture_output=True, check=False)
    except OSError as e:
        sys.exit(f"player-check: cannot run {tool}: {e.strerror} (give --tool)")
    if done.returncode != 0:
        sys.exit(f"player-check: {tool} table {path} failed: {done.stderr.decode(errors='replace').strip()}")
    lines = done.stdout.decode("utf-8").splitlines()
    words = OrderedDict()
    for line in lines[1:]:
        node, question, answer, word = line.split("\t")
        words.setdefault(word, []).append((int(node), question, answer))
    for steps in words.values():
        steps.sort()
    return words


def write_tsv(out, header, rows):
    for row in [header] + rows:
        out.write("\t".join(row) + "\n")


def read_tsv(path):
    with open(path, encoding="utf-8", newline="") as f:
        return [line.rstrip("\r\n").split("\t") for line in f if line.strip() and not line.startswith("#")]


def questions(args):
    rng = random.Random(args.seed)
    rows = []
    for brain in (SAMPLED,) + WHOLE:
        paths = read_paths(args.tool, args.data, brain)
        words = sorted(paths)
        drawn = args.games.get(brain, args.sample if brain == SAMPLED else 0)
        if 0 < drawn < len(words):
            words = sorted(rng.sample(words, drawn))
        asked = set()
        for word in words:
            for _, question, _ in paths[word]:
                if (word, question) not in asked:  # a text asked twice on one path is answered once
                    asked.add((word, question))
                    rows.append((brain, word, question))
        print(f"{brain}: {len(words)} words, {len(asked)} questions", file=sys.stderr)
    rng.shuffle(rows)
    numbered = [[str(i), *row] for i, row in enumerate(rows, 1)]
    header = ["id", "brain", "word", "question"]
    if args.output == "-":
        write_tsv(sys.stdout, header, numbered)
    else:
        with open(args.output, "w", encoding="utf-8", newline="") as f:
            write_tsv(f, header, numbered)
    return 0


ANSWERS = {"Y": "Y", "YES": "Y", "N": "N", "NO": "N"}


def score(args):
    asked = {}  # id -> (brain, word, question)
    for fields in read_tsv(args.questions):
        if fields[0] == "id":
            continue
        if len(fields) < 4:
            sys.exit(f"player-check: {args.questions}: a row without brain, word and question: {fields}")
        asked[fields[0]] = tuple(fields[1:4])
    given = {}  # (brain, word, question) -> 'Y' or 'N'
    for fields in read_tsv(args.answers):
        answer = ANSWERS.get(fields[-1].strip().upper()) if len(fields) >= 2 else None
        if answer is None or fields[0] not in asked:
            continue
        given[asked[fields[0]]] = answer

    words = {}  # brain -> the words asked about
    for brain, word, _ in asked.values():
        words.setdefault(brain, set()).add(word)
    for brain in (SAMPLED,) + WHOLE + tuple(sorted(set(words) - {SAMPLED, *WHOLE})):
        if brain not in words:
            continue
        paths = read_paths(args.tool, args.data, brain)
        reached = 0
        missed, unanswered, gone = [], [], []
        for word in sorted(words[brain]):
            if word not in paths:
                gone.append(word)
                continue
            for _, question, direction in paths[word]:
                answer = given.get((brain, word, question))
                if answer is None:
                    unanswered.append((word, question))
                    break
                if answer != direction:
                    missed.append((word, question, answer))
                    break
            else:
                reached += 1
        scored = reached + len(missed)
        rate = 100.0 * reached / scored if scored else 0.0
        print(f"{brain}: {reached} of {scored} words reached ({rate:.1f} %)")
        for word, question, answer in missed:
            said = "Yes" if answer == "Y" else "No"
            brain_says = "No" if answer == "Y" else "Yes"
            print(f"  missed {word}: at \"{question}\" the player says {said}, the brain goes {brain_says}")
        for word, question in unanswered:
            print(f"  not scored {word}: no answer to \"{question}\"")
        for word in gone:
            print(f"  not scored {word}: no longer in the brain")
    return 0


def games_arg(text):
    brain, sep, count = text.partition("=")
    if not sep or not count.isdigit() or int(count) < 1:
        raise argparse.ArgumentTypeError(f"{text!r} is not BRAIN=N with N at least 1")
    return brain, int(count)


def main():
    common = argparse.ArgumentParser(add_help=False)
    common.add_argument("--tool", default=default_tool(), help="zarvo-brain (default: build/bin/zarvo-brain, else PATH)")
    common.add_argument("--data", default=os.path.join(ROOT, "data"), help="the folder of the brains (default: data/)")
    parser = argparse.ArgumentParser(description="Measure the supplied brains as players meet them.")
    steps = parser.add_subparsers(dest="step", required=True)
    q = steps.add_parser("questions", parents=[common], help="write the shuffled questions for a reviewer")
    q.add_argument("--seed", type=int, default=1, help="seed of the sample and the shuffle (default 1)")
    q.add_argument("--sample", type=int, default=DEFAULT_SAMPLE,
                   help=f"words drawn from {SAMPLED} (default {DEFAULT_SAMPLE}; 0: every word)")
    q.add_argument("--games", type=games_arg, action="append", default=[], metavar="BRAIN=N",
                   help="draw N words of BRAIN with the seed, every word as likely (repeatable)")
    q.add_argument("-o", "--output", default="-", help="the questions file (default: stdout)")
    s = steps.add_parser("score", parents=[common], help="walk the brains with a reviewer's answers")
    s.add_argument("questions", help="the file that `questions` wrote")
    s.add_argument("answers", help="id<TAB>Y or N per line (or the questions file with an answer column added)")
    args = parser.parse_args()
    if args.step == "questions":
        args.games = dict(args.games)
        unknown = set(args.games) - {SAMPLED, *WHOLE}
        if unknown:
            parser.error(f"--games: no brain {', '.join(sorted(unknown))}")
    return questions(args) if args.step == "questions" else score(args)


if __name__ == "__main__":
    sys.exit(main())
