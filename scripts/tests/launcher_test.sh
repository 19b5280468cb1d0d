#!/usr/bin/env bash
# Copyright (C) 2026 The Zarvo developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The launcher in a layout like an install, with a stand-in for the game and a
# player's home of its own: a brain no game has taught (a supplied version) is
# replaced by the installed one; a taught brain, another brain's old bytes and
# every other file already there are kept; a missing file is seeded; a failed replacement keeps
# the old brain and the game still starts.
#   launcher_test.sh <zarvo-launcher> [lock]
# With "lock", only the cases of a save lock held by a game (they wait seconds).
set -uo pipefail
LAUNCHER=$(readlink -f "$1")
WORK=$(mktemp -d "${TMPDIR:-/tmp}/zarvo-launcher-XXXXXX")
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

prefix=$WORK/prefix
seed=$prefix/share/zarvo/game
mkdir -p "$prefix/bin" "$seed"
cp "$LAUNCHER" "$prefix/bin/zarvo-launcher"
printf '#!/bin/sh\npwd >"$HOME/ran"\n' >"$prefix/bin/zarvo"
chmod +x "$prefix/bin/zarvo-launcher" "$prefix/bin/zarvo"

brain() {  # TOP TEXT...: a brain file with one record per text, from node 1
  local top=$1 i=1; shift
  printf ' %d \r\n' "$top"
  for t in "$@"; do printf ' %-12d %s\r\n' "$i" "$t"; i=$((i + 1)); done
}
brain 1 'OLD WORD' >"$WORK/Word.v1"
# The new version is larger than the file-size limit of the last case.
brain 3 'IS IT NEW?' "$(printf 'LONG%.0s' $(seq 1000))" 'NEW WORD' >"$seed/Word.brn"
brain 1 'OLD STATE' >"$WORK/State.v1"
brain 3 'IS IT WET?' 'OHIO' 'HAWAII' >"$seed/State.brn"
brain 1 'OLD COUNTRY' >"$seed/Country.brn"
brain 1 'OLD PRESIDENT' >"$WORK/President.v1"
brain 1 'NEW PRESIDENT' >"$seed/President.brn"
printf 'MThd tune' >"$seed/hitch.mid"
{
  echo "# versions the game supplied"
  (cd "$WORK" && sha256sum Word.v1 State.v1 President.v1 | sed 's/\.v1$/.brn/')
  (cd "$seed" && sha256sum ./*.brn | sed 's|  \./|  |')
} >"$prefix/share/zarvo/supplied.sha256"

export HOME="$WORK/the player"
unset XDG_DATA_HOME
game=$HOME/.local/share/zarvo/game
mkdir -p "$game"
cp "$WORK/Word.v1" "$game/Word.brn"                             # untaught, old version
brain 3 'DID IT JOIN FIRST?' 'OLD STATE' 'DELAWARE' >"$game/State.brn"  # taught
cp "$WORK/Word.v1" "$game/President.brn"                        # Word's old bytes
printf 'MThd old' >"$game/hitch.mid"                            # not listed
cp "$game/State.brn" "$WORK/State.taught"
cp "$game/President.brn" "$WORK/President.kept"

if [ "${2:-}" = lock ]; then
  # A game saving in the folder holds its lock (flock on the folder). While it
  # does, the launcher neither checks nor replaces; it waits at most 5 s.
  ready=$WORK/ready
  flock "$game" sh -c ": >'$ready'; sleep 1; cp '$WORK/State.taught' '$game/Word.brn'" &
  holder=$!
  until [ -e "$ready" ]; do kill -0 "$holder" 2>/dev/null || { fail "the lock holder did not start"; break; }; sleep 0.05; done
  (cd / && "$prefix/bin/zarvo-launcher") || fail "the launcher failed while a game saved"
  wait "$holder"
  [ -e "$HOME/ran" ] || fail "the game did not start after waiting for the lock"
  cmp -s "$WORK/State.taught" "$game/Word.brn" || fail "the lesson saved under the lock was overwritten"

  # Held longer than the launcher waits: the game starts, nothing is replaced.
  cp "$WORK/Word.v1" "$game/Word.brn"
  rm -f "$HOME/ran" "$ready"
  flock "$game" sh -c ": >'$ready'; sleep 8" &
  holder=$!
  until [ -e "$ready" ]; do kill -0 "$holder" 2>/dev/null || { fail "the lock holder did not start"; break; }; sleep 0.05; done
  (cd / && "$prefix/bin/zarvo-launcher") 2>"$WORK/err" || fail "the launcher failed while the lock was held"
  kill "$holder" 2>/dev/null; wait "$holder" 2>/dev/null
  [ -e "$HOME/ran" ] || fail "the game did not start while another held the lock"
  cmp -s "$WORK/Word.v1" "$game/Word.brn" || fail "a brain was replaced without the lock"
  grep -q "saving" "$WORK/err" || fail "the launcher did not say why nothing was updated: $(cat "$WORK/err")"
  if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)" >&2
    exit 1
  fi
  echo "the launcher keeps to the save lock"
  exit 0
fi

(cd / && "$prefix/bin/zarvo-launcher") || fail "the launcher failed"
[ "$(cat "$HOME/ran" 2>/dev/null)" = "$game" ] || fail "the game did not start in $game"
cmp -s "$seed/Word.brn" "$game/Word.brn" || fail "an untaught old brain was not replaced"
[ -w "$game/Word.brn" ] || fail "the replaced brain cannot be written by the game"
cmp -s "$WORK/State.taught" "$game/State.brn" || fail "a taught brain was touched"
cmp -s "$WORK/President.kept" "$game/President.brn" || fail "another brain's old bytes were taken for this brain's"
cmp -s "$seed/Country.brn" "$game/Country.brn" || fail "a missing brain was not seeded"
[ "$(cat "$game/hitch.mid")" = "MThd old" ] || fail "a file that is not listed was replaced"
[ -e "$game/supplied.sha256" ] && fail "the list of versions was copied into the game folder"
ls -A "$game" | grep -q '\.new$' && fail "a temporary file was left behind"

# A replacement that cannot be written keeps the old brain whole.
cp "$WORK/Word.v1" "$game/Word.brn"
rm -f "$HOME/ran"
(trap '' XFSZ; ulimit -f 2; cd / && "$prefix/bin/zarvo-launcher") 2>/dev/null ||
  fail "the launcher failed when a replacement could not be written"
[ -e "$HOME/ran" ] || fail "the game did not start after a failed replacement"
cmp -s "$WORK/Word.v1" "$game/Word.brn" || fail "a failed replacement damaged the old brain"
ls -A "$game" | grep -q '\.new$' && fail "a failed replacement left its temporary file"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "all launcher tests passed"
