#!/usr/bin/env python3
# Copyright (C) 2026 The Zarvo developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The questions of the supplied brains, as a player hears them: one idea each,
said in one breath, about facts an ordinary player knows, and never naming a
word that must answer No to them.

  supplied_questions_test.py <zarvo-brain> <data folder>
"""

import os
import re
import subprocess
import sys
import unittest

TOOL, DATA = sys.argv[1], sys.argv[2]
BRAINS = ("Word", "State", "Country", "President")

LONGEST = 60  # characters with the "?"
# Word's first three questions come in every game and sort everything: short and plain.
WORD_OPENING_DEPTH = 2
WORD_OPENING_LONGEST = 30

# Country: what few players know. Places are asked about by continent, ocean and
# the seas and regions everybody has heard of.
COUNTRY_BANNED = (
    "MERIDIAN", "LATITUDE", "LONGITUDE", "DEGREE", "DEGREES", "MILES", "KILOMETRES", "KILOMETERS",
    "ATOLL", "ATOLLS", "MELANESIA", "MICRONESIA", "POLYNESIA", "ANTILLES", "TROPIC",
    "SOUTH ASIA", "EAST ASIA", "CENTRAL ASIA", "WEST AFRICA", "EAST AFRICA", "BALKANS", "CAUCASUS",
    "SAHEL", "LEVANT", "MAGHREB", "HORN OF AFRICA", "GULF", "STRAIT",
)
COUNTRY_SEAS = {"MEDITERRANEAN", "CARIBBEAN", "BLACK", "RED", "BALTIC", "NORTH"}

NODE = re.compile(r"^( *)(root|yes|no):(?: (.*))?$")


def questions(name):
    """(depth, question, line number) for every question of the outline."""
    out = []
    with open(os.path.join(DATA, "brains", name + ".outline"), encoding="cp1252") as f:
        for number, line in enumerate(f, 1):
            m = NODE.match(line.rstrip("\r\n"))
            if m and m.group(3) and m.group(3).endswith("?"):
                out.append((len(m.group(1)) // 2, m.group(3), number))
    return out


def has_words(text, words):
    return [w for w in words if re.search(r"(?<![A-Z0-9'-])" + re.escape(w) + r"(?![A-Z0-9'-])", text)]


def findings(brain):
    """Every question of the brain that breaks a rule, with its line and why."""
    wrong = []
    qs = questions(brain)
    if len(qs) < 40:
        return [f"{brain}.outline: only {len(qs)} questions read"]
    for depth, q, line in qs:
        why = []
        if len(q) > LONGEST:
            why.append(f"{len(q)} characters, over {LONGEST}")
        if re.search(r"[()\[\]]", q):
            why.append("brackets")
        if "," in q:
            why.append("a list joined by commas")
        if len(ors := re.findall(r"\bOR\b", q)) > 1:
            why.append(f"{len(ors)} ORs")
        if brain == "Word" and depth <= WORD_OPENING_DEPTH:
            if ors:
                why.append(f"an OR at depth {depth}")
            if len(q) > WORD_OPENING_LONGEST:
                why.append(f"{len(q)} characters at depth {depth}, over {WORD_OPENING_LONGEST}")
        if brain == "Country":
            if banned := has_words(q, COUNTRY_BANNED):
                why.append("asks about " + " and ".join(banned))
            if seas := [s for s in re.findall(r"([A-Z]+) SEA\b", q) if s not in COUNTRY_SEAS]:
                why.append("names the sea " + " and ".join(seas))
        wrong += [f"{brain}.outline:{line}: {w}: {q}" for w in why]
    # Words named where they answer No or border themselves, and long questions.
    outline = os.path.join(DATA, "brains", brain + ".outline")
    run = subprocess.run([TOOL, "check", outline], capture_output=True, text=True, encoding="cp1252")
    if run.returncode != 0:
        wrong.append(f"check {brain}.outline failed: {run.stdout}{run.stderr}")
    wrong += [line for line in run.stdout.splitlines() if ": warning: " in line]
    return wrong


class Questions(unittest.TestCase):
    def check_brain(self, brain):
        wrong = findings(brain)
        self.assertEqual(wrong, [], "\n" + "\n".join(wrong))

    def test_state(self):
        self.check_brain("State")

    def test_country(self):
        self.check_brain("Country")

    def test_president(self):
        self.check_brain("President")

    # The Word brain's opening questions still sort a thing with long lists,
    # and some of its deeper questions too: it does not meet these rules yet.
    @unittest.expectedFailure
    def test_word(self):
        self.check_brain("Word")


class Rules(unittest.TestCase):
    """The rules themselves on a few texts, so that a broken pattern does not pass everything."""

    def test_whole_words_only(self):
        self.assertEqual(has_words("IS IT IN THE GULF OF GUINEA?", COUNTRY_BANNED), ["GULF"])
        self.assertEqual(has_words("IS ITS NAME ENGULFED?", COUNTRY_BANNED), [])
        self.assertEqual(has_words("IS IT AN ATOLL?", COUNTRY_BANNED), ["ATOLL"])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=1)
