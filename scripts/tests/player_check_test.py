#!/usr/bin/env python3
# Copyright (C) 2026 The Zarvo developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""player-check.py on the supplied brains: what the reviewer gets, and scores
from answers that the brains themselves give, whole and with one flipped.

  player_check_test.py <zarvo-brain> <data folder>
"""

import contextlib
import importlib.util
import io
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(os.path.dirname(HERE), "player-check.py")
TOOL, DATA = sys.argv[1], sys.argv[2]
BRAINS = ("Word", "State", "Country", "President")

# The script's main() in this process: starting Python for each call would
# cost more than the checks themselves. One test runs it as a program.
_spec = importlib.util.spec_from_file_location("player_check", SCRIPT)
PLAYER_CHECK = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(PLAYER_CHECK)


def check(*args):
    argv = [SCRIPT, *args, "--tool", TOOL, "--data", DATA]
    out, err = io.StringIO(), io.StringIO()
    saved, sys.argv = sys.argv, argv
    try:
        with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
            try:
                code = PLAYER_CHECK.main()
            except SystemExit as e:
                code = e.code
    finally:
        sys.argv = saved
    if code:
        raise AssertionError(f"player-check {' '.join(args)} exited {code}: {err.getvalue()}")
    return out.getvalue()


def run_program(*args):
    done = subprocess.run([sys.executable, SCRIPT, *args, "--tool", TOOL, "--data", DATA],
                          capture_output=True, text=True, check=False)
    if done.returncode != 0:
        raise AssertionError(f"player-check {' '.join(args)} exited {done.returncode}: {done.stderr}")
    return done.stdout


def brain_answers():
    """(brain, word, question) -> the brain's own answer, from the tables."""
    answers = {}
    for brain in BRAINS:
        out = subprocess.run([TOOL, "table", "--utf8", os.path.join(DATA, brain + ".brn")],
                             capture_output=True, check=True).stdout.decode("utf-8")
        for line in out.splitlines()[1:]:
            _, question, answer, word = line.split("\t")
            answers[(brain, word, question)] = answer
    return answers


def rows_of(text):
    return [line.split("\t") for line in text.splitlines()]


class PlayerCheck(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.questions = os.path.join(cls.tmp.name, "questions.tsv")
        check("questions", "--seed", "7", "-o", cls.questions)
        with open(cls.questions, encoding="utf-8") as f:
            cls.rows = rows_of(f.read())
        cls.truth = brain_answers()

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def write_answers(self, name, flip=None, leave_out=None, as_column=False):
        """id<TAB>Y|N per line, or (as_column) the questions file with yes or no added."""
        path = os.path.join(self.tmp.name, name)
        with open(path, "w", encoding="utf-8") as f:
            if as_column:
                f.write("id\tbrain\tword\tquestion\tanswer\n")
            for id_, brain, word, question in self.rows[1:]:
                if id_ == leave_out:
                    continue
                answer = self.truth[(brain, word, question)]
                if id_ == flip:
                    answer = "N" if answer == "Y" else "Y"
                if as_column:
                    f.write(f"{id_}\t{brain}\t{word}\t{question}\t{'yes' if answer == 'Y' else 'no'}\n")
                else:
                    f.write(f"{id_}\t{answer}\n")
        return path

    def test_the_reviewer_sees_only_word_and_question(self):
        self.assertEqual(self.rows[0], ["id", "brain", "word", "question"])
        body = self.rows[1:]
        self.assertTrue(all(len(r) == 4 for r in body))
        self.assertEqual(len({r[0] for r in body}), len(body), "ids are not unique")
        words = {b: {r[2] for r in body if r[1] == b} for b in BRAINS}
        self.assertEqual(len(words["Word"]), 100)
        for brain in ("State", "Country", "President"):
            every = {w for (b, w, _) in self.truth if b == brain}
            self.assertEqual(words[brain], every, f"not every word of {brain}")
        # Every question on each drawn word's path, and only those.
        pairs = {(r[1], r[2], r[3]) for r in body}
        expected = {k for k in self.truth if k[0] != "Word" or k[1] in words["Word"]}
        self.assertEqual(pairs, expected)
        # Shuffled: neither grouped by brain and word nor in the table's order.
        keys = [(r[1], r[2]) for r in body]
        self.assertNotEqual(keys, sorted(keys))
        changes = sum(1 for a, b in zip(keys, keys[1:]) if a != b)
        self.assertGreater(changes, len(keys) // 2)

    def test_same_seed_same_file_other_seed_other_sample(self):
        # As a program, on stdout.
        self.assertEqual(run_program("questions", "--seed", "7"), "\n".join("\t".join(r) for r in self.rows) + "\n")
        other = rows_of(check("questions", "--seed", "8"))
        drawn = lambda rows: {r[2] for r in rows[1:] if r[1] == "Word"}
        self.assertNotEqual(drawn(other), drawn(self.rows))

    def test_games_draw_that_many_words_of_each_brain(self):
        # A panel's draw: so many games of each brain, the same words for the same seed.
        args = ["questions", "--seed", "3", "--games", "Word=6", "--games", "Country=4", "--games", "State=2"]
        rows = rows_of(check(*args))
        words = lambda brain: {r[2] for r in rows[1:] if r[1] == brain}
        self.assertEqual([len(words(b)) for b in BRAINS], [6, 2, 4, 45], "Word, State, Country, President")
        self.assertEqual(rows_of(check(*args)), rows)
        self.assertNotEqual(words("Country"), {r[2] for r in rows_of(check(*args[:2], "4", *args[3:]))[1:]
                                               if r[1] == "Country"})
        for bad in ("Word", "Word=0", "Film=3"):
            with self.subTest(games=bad), self.assertRaises(AssertionError):
                check("questions", "--games", bad)

    def test_the_brains_own_answers_reach_every_word(self):
        out = check("score", self.questions, self.write_answers("all.tsv"))
        for brain in BRAINS:
            count = 100 if brain == "Word" else len({w for (b, w, _) in self.truth if b == brain})
            self.assertIn(f"{brain}: {count} of {count} words reached (100.0 %)", out)
        self.assertNotIn("missed", out)
        self.assertNotIn("not scored", out)

    def test_one_flipped_answer_misses_its_word_there(self):
        id_, brain, word, question = next(r for r in self.rows[1:] if r[1] == "State")
        out = check("score", self.questions, self.write_answers("flipped.tsv", flip=id_, as_column=True))
        states = len({w for (b, w, _) in self.truth if b == "State"})
        self.assertIn(f"State: {states - 1} of {states} words reached ({100.0 * (states - 1) / states:.1f} %)", out)
        said = "No" if self.truth[(brain, word, question)] == "Y" else "Yes"
        self.assertIn(f"  missed {word}: at \"{question}\" the player says {said}", out)
        self.assertIn("Word: 100 of 100 words reached (100.0 %)", out)
        self.assertEqual(out.count("missed"), 1)

    def test_a_missing_answer_is_not_scored(self):
        id_, brain, word, question = next(r for r in self.rows[1:] if r[1] == "President")
        out = check("score", self.questions, self.write_answers("partial.tsv", leave_out=id_))
        presidents = len({w for (b, w, _) in self.truth if b == "President"})
        self.assertIn(f"President: {presidents - 1} of {presidents - 1} words reached (100.0 %)", out)
        self.assertIn(f"  not scored {word}: no answer to \"{question}\"", out)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
