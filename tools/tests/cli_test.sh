#!/usr/bin/env bash
# Copyright (C) 2026 The Zarvo developers
# SPDX-License-Identifier: GPL-3.0-or-later

# zarvo-brain as a program: exit codes, one-line errors on stderr, raw bytes on
# stdout, FILE with a folder, stdin for play and build.
#   cli_test.sh <zarvo-brain> <source dir>             every case but the one below
#   cli_test.sh <zarvo-brain> <source dir> held-lock   a merge under another save's
#                                                      lock: waits the game's 5 s
set -uo pipefail
TOOL=$1
SRC=$2
WORK=$(mktemp -d "${TMPDIR:-/tmp}/zarvo-cli-XXXXXX")
trap 'rm -rf "$WORK"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# run EXPECTED_CODE ARGS... : runs the tool with stdin from $WORK/in (if any),
# leaves stdout in $WORK/out and stderr in $WORK/err.
run() {
  local want=$1; shift
  local input=/dev/null
  [ -f "$WORK/in" ] && input=$WORK/in
  "$TOOL" "$@" <"$input" >"$WORK/out" 2>"$WORK/err"
  local got=$?
  [ "$got" -eq "$want" ] || fail "zarvo-brain $* exited $got, not $want; stderr: $(cat "$WORK/err")"
}

one_error_line() {  # what (with builtins only: it runs after most commands)
  local err="" ends
  IFS= read -r -d '' err <"$WORK/err"
  ends=${err//[!$'\n']/}
  [ "${#ends}" -eq 1 ] || fail "$1: ${#ends} lines on stderr, not one: $err"
  [[ $err == "zarvo-brain: "* ]] || fail "$1: stderr does not start with zarvo-brain: $err"
}

same() {  # what expected-file actual-file
  # With builtins where it can (it runs some thirty times): a text without a
  # NUL byte is read whole by `read`; cmp for any other.
  local a="" b="" ra rb
  if [ -f "$2" ] && [ -f "$3" ]; then
    IFS= read -r -d '' a <"$2"
    ra=$?
    IFS= read -r -d '' b <"$3"
    rb=$?
    if [ "$ra" -ne 0 ] && [ "$rb" -ne 0 ]; then
      [[ $a == "$b" ]] && return
    elif cmp -s "$2" "$3"; then
      return
    fi
  fi
  fail "$1: $(diff <(od -c "$2") <(od -c "$3") 2>&1 | head -8)"
}

finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)" >&2
    exit 1
  fi
  echo "all zarvo-brain command tests passed"
  exit 0
}

# Writing OUT takes the game's save lock on its folder: while another
# process holds it, the merge waits its bounded time (the game's 5 s), then
# fails and writes nothing.
if [ "${3:-}" = held-lock ]; then
  mkdir -p "$WORK/ann" "$WORK/bob"
  printf ' 3 \r\n 1            IS IT AN ANIMAL?\r\n 2            ROCK\r\n 3            DOG\r\n' >"$WORK/ann/Locked.brn"
  printf ' 7 \r\n 1            IS IT AN ANIMAL?\r\n 2            ROCK\r\n 3            DOES IT BARK?\r\n 6            CAT\r\n 7            DOG\r\n' >"$WORK/bob/Pets.brn"
  cp "$WORK/ann/Locked.brn" "$WORK/keep"
  # The shell holds the lock itself: a background holder's child would outlive
  # it and keep the test's output open.
  exec 9<"$WORK/ann"
  flock -x 9
  run 1 merge "$WORK/ann/Locked.brn" "$WORK/bob/Pets.brn" -o "$WORK/ann/Locked.brn"
  one_error_line "merge while the folder is locked"
  grep -q 'saving a brain in the folder' "$WORK/err" || fail "merge under a held lock: $(cat "$WORK/err")"
  same "merge under a held lock leaves OUT" "$WORK/keep" "$WORK/ann/Locked.brn"
  exec 9<&-
  # Once the lock is free the same merge goes through.
  run 0 merge "$WORK/ann/Locked.brn" "$WORK/bob/Pets.brn" -o "$WORK/ann/Locked.brn"
  run 0 dump "$WORK/ann/Locked.brn"
  grep -q 'DOES IT BARK?' "$WORK/out" || fail "merge after the lock is free: $(cat "$WORK/out")"
  finish
fi

mkdir -p "$WORK/path/to"

# --- help and usage
run 0 --help
for c in dump play check stats show build dot table merge; do
  grep -q "zarvo-brain $c" "$WORK/out" || fail "--help does not show $c"
done
grep -q 'play FILE \[--name NAME\] \[--utf8\]' "$WORK/out" || fail "--help does not show play --utf8"
cp "$WORK/out" "$WORK/help"
# The tool's help first is the tool's help, whatever follows.
for first in --help -h help; do
  run 0 "$first" build -o
  same "$first build -o" "$WORK/help" "$WORK/out"
done
# Each command's own help: its line of the tool's help and, where it has one,
# its paragraph, on stdout.
for row in 'dump|"INDEX<TAB>TEXT"' 'play|defaults to Dedozi' 'check|a word too deep to learn a lesson' \
  'stats|room left' 'show|as an outline' 'build|(-o - : stdout)' 'dot|Graphviz' 'table|Yes before No' \
  'merge|the place of "DOG"'; do
  c=${row%%|*} text=${row#*|}
  for flag in --help -h; do
    run 0 "$c" "$flag"
    grep -qF "zarvo-brain $c" "$WORK/out" && grep -qF "$text" "$WORK/out" ||
      fail "$c $flag does not show its help: $(head -3 "$WORK/out")"
    [ -s "$WORK/err" ] && fail "$c $flag wrote to stderr: $(cat "$WORK/err")"
  done
done
# Wrong use: exit 2 and one line, whatever the words. Each row: what|arguments.
while IFS='|' read -r what args; do
  read -ra argv <<<"$args"
  run 2 "${argv[@]}"
  one_error_line "$what"
done <<'EOF'
no command|
unknown command|frobnicate x.brn
unknown command that looks like an option|--frob
unknown option|play x.brn --utf9
unknown option|dump x.brn --all
unknown option|check x.brn --strict
unknown option|merge a.brn b.brn --theirs -o c.brn
missing FILE|dump
missing FILE|check
missing FILE|play --name ann
missing THEIRS|merge a.brn -o c.brn
missing OUTLINE|build -o x.brn
missing -o|build x.outline
missing value|play x.brn --name
missing value|build x.outline -o
missing value|merge a.brn b.brn --dry-run --base
a second FILE|stats a.brn b.brn
a second -o|build x.outline -o a.brn -o b.brn
EOF
# After -- every argument is a FILE, even one that starts with a dash; a FILE
# may be named like a command.
cp "$SRC/data/Word.brn" "$WORK/path/to/-Dash.brn"
cp "$SRC/data/Word.brn" "$WORK/path/to/stats"
(cd "$WORK/path/to" && "$TOOL" dump -- -Dash.brn >"$WORK/out" 2>"$WORK/err") || fail "dump -- -Dash.brn: $(cat "$WORK/err")"
grep -q '^top ' "$WORK/out" || fail "dump -- -Dash.brn: $(head -2 "$WORK/out")"
(cd "$WORK/path/to" && "$TOOL" check stats >"$WORK/out" 2>"$WORK/err") || fail "check stats: $(cat "$WORK/err")"
grep -qx 'stats: ok.*' "$WORK/out" || fail "check of a file named stats: $(cat "$WORK/out")"
rm "$WORK/path/to/-Dash.brn" "$WORK/path/to/stats"

# --- dump on what the game cannot load: exit 1, one line, nothing on stdout
printf '' >"$WORK/path/to/Empty.brn"
printf ' seven \r\n' >"$WORK/path/to/Word.brn"
printf ' 100001 \r\n' >"$WORK/path/to/Top.brn"
printf ' 3 \r\n 1            Q?\r\n 100001       X\r\n' >"$WORK/path/to/Index.brn"
printf ' 3 \r\n 1x           Q?\r\n' >"$WORK/path/to/Bad.brn"
for f in Missing Empty Word Top Index Bad; do
  run 1 dump "$WORK/path/to/$f.brn"
  one_error_line "dump $f.brn"
  [ -s "$WORK/out" ] && fail "dump $f.brn wrote to stdout"
done
run 1 dump "$WORK/path/to"
one_error_line "dump of a folder"

# --- dump of a good brain in a folder: the bare name makes the prompt
printf ' 7 \r\n 1            IS IT AN ANIMAL?\r\n 2            ROCK, \x22STONE\x22 \r\n 7            DOG\r\n' \
  >"$WORK/path/to/Word.brn"
run 0 dump "$WORK/path/to/Word.brn"
printf 'top 7\n0\tThink of a Word and I will try to Guess it, ready?\n1\tIS IT AN ANIMAL?\n2\tROCK, "STONE" \n7\tDOG\n' \
  >"$WORK/want"
same "dump Word.brn" "$WORK/want" "$WORK/out"
(cd "$WORK/path/to" && "$TOOL" dump Word.brn >"$WORK/out2") || fail "dump with a bare name"
same "dump with a bare name" "$WORK/want" "$WORK/out2"

# --- show and build: every supplied brain goes round byte for byte, through
# files, through stdin and stdout, and through UTF-8
for brn in "$SRC"/data/*.brn; do
  name=${brn##*/}
  run 0 show "$brn"
  cp "$WORK/out" "$WORK/$name.outline"
  run 0 build "$WORK/$name.outline" -o "$WORK/$name"
  same "show | build of $name" "$brn" "$WORK/$name"
  cp "$WORK/$name.outline" "$WORK/in"
  run 0 build - -o -
  rm -f "$WORK/in"
  same "build - -o - of $name" "$brn" "$WORK/out"
  run 0 show --utf8 "$brn"
  cp "$WORK/out" "$WORK/in"
  run 0 build --utf8 - -o -
  rm -f "$WORK/in"
  same "show --utf8 | build --utf8 of $name" "$brn" "$WORK/out"
done

# Build errors name the file and line; the target is left alone.
printf 'root: Q?\n   yes: X\n' >"$WORK/bad.outline"
printf ' 0 \r\n' >"$WORK/Keep.brn"
run 1 build "$WORK/bad.outline" -o "$WORK/Keep.brn"
one_error_line "build of a bad outline"
grep -q "bad.outline:2: " "$WORK/err" || fail "build error without file and line: $(cat "$WORK/err")"
printf ' 0 \r\n' >"$WORK/want"
same "build error leaves the target" "$WORK/want" "$WORK/Keep.brn"
run 1 build "$WORK/missing.outline" -o "$WORK/Keep.brn"
one_error_line "build of a missing outline"
# An outline saved as UTF-8: a warning, and the bytes as they are.
printf 'root: CAF\xc3\x89\n' >"$WORK/utf8.outline"
run 0 build "$WORK/utf8.outline" -o -
grep -q -- '--utf8' "$WORK/err" || fail "no warning for a UTF-8 outline"
run 0 build --utf8 "$WORK/utf8.outline" -o -
printf ' 1 \r\n 1            CAF\xc9\r\n' >"$WORK/want"
same "build --utf8" "$WORK/want" "$WORK/out"

# --- check: errors fail with a summary line; notes do not
printf ' 3 \r\n 1            IS IT BIG?\r\n 2            MOUSE\r\n 3            \r\n' >"$WORK/path/to/Hole.brn"
run 1 check "$SRC/data/Word.brn" "$WORK/path/to/Hole.brn"
one_error_line "check with an error"
grep -q 'Hole.brn: error: node 1 "IS IT BIG?": its Yes side (node 3) is empty' "$WORK/out" ||
  fail "check does not name the empty side: $(cat "$WORK/out")"
grep -q 'Word.brn: note: node [0-9]* is a dead end' "$WORK/out" || fail "check does not note the dead end"
run 0 check "$SRC/data/Word.brn"
run 1 check "$WORK/path/to/Missing.brn"
grep -q 'Missing.brn: error: cannot open Missing.brn' "$WORK/out" || fail "check of a missing file: $(cat "$WORK/out")"

# Warnings about wording do not fail; an outline is checked with its words' other names.
printf 'root: IS IT NEXT TO HOLLAND?\n  yes: BELGIUM\n  no: NETHERLANDS\n    aka: HOLLAND\n' >"$WORK/Near.outline"
run 0 check "$WORK/Near.outline"
grep -q 'Near.outline: warning: node 1 "IS IT NEXT TO HOLLAND?" names "HOLLAND" (another name of "NETHERLANDS")' \
  "$WORK/out" || fail "check of an outline does not warn about the other name: $(cat "$WORK/out")"
grep -q '^.*Near.outline: ok, 1 warning$' "$WORK/out" || fail "check: no summary of the warning: $(cat "$WORK/out")"
printf 'root: IS IT?\n  yes: A\n  maybe: B\n' >"$WORK/Bad.outline"
run 1 check "$WORK/Bad.outline"
grep -q 'Bad.outline:3: error: not a node' "$WORK/out" || fail "check of a bad outline: $(cat "$WORK/out")"

# --- stats and dot
run 0 stats "$SRC/data/Word.brn"
for key in words questions 'dead ends' depth 'per word' 'room left'; do
  grep -q "^$key: " "$WORK/out" || fail "stats has no $key"
done
grep -q '^dead ends: *1$' "$WORK/out" || fail "stats: Word has one dead end: $(cat "$WORK/out")"
run 1 stats "$WORK/path/to/Missing.brn"
one_error_line "stats of a missing file"
run 0 dot "$SRC/data/President.brn"
head -1 "$WORK/out" | grep -q '^digraph brain {$' || fail "dot does not start a digraph"
if command -v dot >/dev/null; then
  dot -Tsvg "$WORK/out" >/dev/null 2>"$WORK/dot.err" || fail "Graphviz rejects the picture: $(cat "$WORK/dot.err")"
fi

# --- table: raw bytes, or UTF-8 with --utf8; errors as for dump
printf ' 3 \r\n 1            IS IT CAF\xc9?\r\n 2            ***\r\n 3            CR\xc8ME\r\n' >"$WORK/path/to/Cafe.brn"
run 0 table "$WORK/path/to/Cafe.brn"
printf 'node\tquestion\tanswer\tword\n1\tIS IT CAF\xc9?\tY\tCR\xc8ME\n' >"$WORK/want"
same "table" "$WORK/want" "$WORK/out"
run 0 table --utf8 "$WORK/path/to/Cafe.brn"
printf 'node\tquestion\tanswer\tword\n1\tIS IT CAF\xc3\x89?\tY\tCR\xc3\x88ME\n' >"$WORK/want"
same "table --utf8" "$WORK/want" "$WORK/out"
run 1 table "$WORK/path/to/Missing.brn"
one_error_line "table of a missing file"
[ -s "$WORK/out" ] && fail "table of a missing file wrote to stdout"
run 2 table
one_error_line "table without FILE"
run 2 table "$WORK/path/to/Cafe.brn" --csv
one_error_line "table with an unknown option"

# --- play through stdin: the spoken lines alone on stdout, the lesson saved
printf ' 3 \r\n 1            IS IT AN ANIMAL?\r\n 2            ROCK\r\n 3            DOG\r\n' >"$WORK/path/to/Pets.brn"
printf 'y\ny\nnope\nno\ncat\nDoes it purr\ny\n' >"$WORK/in"
run 0 play "$WORK/path/to/Pets.brn" --name ann
rm -f "$WORK/in"
cat >"$WORK/want" <<'EOF'
Think of a Pets and I will try to Guess it, ready?
IS IT AN ANIMAL?
Well, ANN, I think your word is
DOG
Am I right?
I know I am close, Please type your word in my Brain and hit enter
Type a question that will help me tell 
CAT
from
DOG
Does the question
DOES IT PURR?
describe
CAT
Thanks ANN, That word has been added to my Brain.
EOF
same "play: spoken lines" "$WORK/want" "$WORK/out"
grep -q 'answer y, yes, n or no' "$WORK/err" || fail "play: no message for an unknown answer"
printf ' 7 \r\n 1            IS IT AN ANIMAL?\r\n 2            ROCK\r\n 3            DOES IT PURR?\r\n 6            DOG\r\n 7            CAT\r\n' \
  >"$WORK/want"
same "play: the saved brain" "$WORK/want" "$WORK/path/to/Pets.brn"

# Input that ends early: exit 3 and the brain as it was.
cp "$WORK/path/to/Pets.brn" "$WORK/before"
printf 'y\ny\ny\nn\nmouse\n' >"$WORK/in"
run 3 play "$WORK/path/to/Pets.brn"
rm -f "$WORK/in"
same "play: end of input" "$WORK/before" "$WORK/path/to/Pets.brn"
run 1 play "$WORK/path/to/Missing.brn"
one_error_line "play of a missing brain"

# --- merge: two players' brains grown from one base
M=$WORK/merge
mkdir -p "$M/ann" "$M/bob"
printf 'root: IS IT AN ANIMAL?\n  yes: DOG\n  no: ROCK\n' >"$M/base.outline"
printf 'root: IS IT AN ANIMAL?\n  yes: DOES IT BARK?\n    yes: DOG\n    no: CAT\n  no: ROCK\n' >"$M/ann.outline"
printf 'root: IS IT AN ANIMAL?\n  yes: IS IT A PET?\n    yes: DOG\n    no: WOLF\n  no: ROCK\n' >"$M/bob.outline"
run 0 build "$M/base.outline" -o "$M/Pets.brn"
run 0 build "$M/ann.outline" -o "$M/ann/Pets.brn"
run 0 build "$M/bob.outline" -o "$M/bob/Pets.brn"
cp "$M/ann/Pets.brn" "$M/ann.before"

run 0 merge "$M/ann/Pets.brn" "$M/bob/Pets.brn" --base "$M/Pets.brn" --dry-run -o "$M/Out.brn"
[ -e "$M/Out.brn" ] && fail "merge --dry-run wrote OUT"
grep -q '^node 3: both taught at "DOG"' "$WORK/out" || fail "merge --dry-run: no report: $(cat "$WORK/out")"
grep -q '^dry run: nothing written$' "$WORK/out" || fail "merge --dry-run does not say so"

# Over mine, as a player brings a friend's lessons home.
run 0 merge "$M/ann/Pets.brn" "$M/bob/Pets.brn" -o "$M/ann/Pets.brn"
[ -s "$WORK/err" ] && fail "merge wrote to stderr: $(cat "$WORK/err")"
run 0 show "$M/ann/Pets.brn"
printf 'root: IS IT AN ANIMAL?\n  yes: DOES IT BARK?\n    yes: IS IT A PET?\n      yes: DOG\n      no: WOLF\n    no: CAT\n  no: ROCK\n' \
  >"$WORK/want"
same "merge: the merged brain" "$WORK/want" "$WORK/out"
run 0 check "$M/ann/Pets.brn"

# -o -: the brain on stdout, the report on stderr.
run 0 merge "$M/ann.before" "$M/bob/Pets.brn" -o -
cp "$WORK/out" "$M/stdout.brn"
grep -q '^node 3: both taught' "$WORK/err" || fail "merge -o -: the report is not on stderr: $(cat "$WORK/err")"
run 0 show "$M/stdout.brn"
same "merge -o -" "$WORK/want" "$WORK/out"

# A conflict: reported by node and text, nothing written, exit 1.
printf 'root: IS IT AN ANIMAL?\n  yes: DOG\n  no: STONE\n' >"$M/carl.outline"
run 0 build "$M/carl.outline" -o "$M/carl.brn"
cp "$M/ann.before" "$M/Keep.brn"
run 1 merge "$M/Keep.brn" "$M/carl.brn" -o "$M/Keep.brn"
one_error_line "merge with a conflict"
grep -q '^node 2: conflict: mine has "ROCK", theirs has "STONE"$' "$WORK/out" ||
  fail "merge: conflict not reported: $(cat "$WORK/out")"
same "merge with a conflict leaves OUT" "$M/ann.before" "$M/Keep.brn"
run 1 merge "$M/Keep.brn" "$M/carl.brn" -o "$M/New.brn"
[ -e "$M/New.brn" ] && fail "merge with a conflict created OUT"
run 1 merge "$M/Keep.brn" "$M/carl.brn" --dry-run
run 0 merge "$M/Keep.brn" "$M/carl.brn" --prefer theirs -o "$M/New.brn"
run 0 dump "$M/New.brn"
grep -q '^2	STONE$' "$WORK/out" || fail "merge --prefer theirs: $(cat "$WORK/out")"

# (The merge under another save's lock runs on its own: `held-lock` above.)

# Wrong use and inputs that cannot be loaded.
run 2 merge "$M/Keep.brn" -o "$M/New.brn"
one_error_line "merge with one brain"
run 2 merge "$M/Keep.brn" "$M/carl.brn"
one_error_line "merge without -o"
run 2 merge "$M/Keep.brn" "$M/carl.brn" --prefer ours -o "$M/New.brn"
one_error_line "merge --prefer ours"
run 1 merge "$M/Keep.brn" "$M/Missing.brn" -o "$M/New.brn"
one_error_line "merge of a missing brain"
run 1 merge "$M/Keep.brn" "$M/carl.brn" --base "$M/Missing.brn" -o "$M/New.brn"
one_error_line "merge with a missing base"
# --- what is not a brain file fails at once, with one line: a FIFO, a link to
# a device, a folder, a file over 64 MiB (sparse). `timeout` turns a hang into a failure.
mkdir -p "$WORK/odd"
mkfifo "$WORK/odd/Pipe.brn"
ln -s /dev/zero "$WORK/odd/Zero.brn"
mkdir "$WORK/odd/Dir.brn"
truncate -s 67108865 "$WORK/odd/Huge.brn"
for f in Pipe Zero Dir Huge; do
  for c in dump stats play check; do
    timeout 20 "$TOOL" "$c" "$WORK/odd/$f.brn" </dev/null >"$WORK/out" 2>"$WORK/err"
    got=$?
    [ "$got" -eq 1 ] || fail "$c $f.brn exited $got, not 1; stderr: $(cat "$WORK/err")"
    one_error_line "$c $f.brn"
    if [ "$f" = Huge ] && [ "$c" != check ]; then
      grep -q '64 MiB' "$WORK/err" || fail "$c $f.brn does not say it is too large: $(cat "$WORK/err")"
    fi
  done
done
[ -p "$WORK/odd/Pipe.brn" ] || fail "the FIFO was replaced"
# --- play --utf8: the name and the lines are read as UTF-8 and the spoken lines
# written so; the brain stays Windows-1252.
printf ' 3 \r\n 1            IS IT AN ANIMAL?\r\n 2            ROCK\r\n 3            DOG\r\n' >"$WORK/path/to/Pets.brn"
printf 'y\ny\nn\ncaf\xc3\xa9\nIs it a dr\xc3\xafnk\ny\n' >"$WORK/in"
run 0 play --utf8 "$WORK/path/to/Pets.brn" --name $'zo\xc3\xab'
rm -f "$WORK/in"
{
  printf 'Think of a Pets and I will try to Guess it, ready?\nIS IT AN ANIMAL?\nWell, ZO\xc3\x8b, I think your word is\n'
  printf 'DOG\nAm I right?\nI know I am close, Please type your word in my Brain and hit enter\n'
  printf 'Type a question that will help me tell \nCAF\xc3\x89\nfrom\nDOG\nDoes the question\nIS IT A DR\xc3\x8fNK?\n'
  printf 'describe\nCAF\xc3\x89\nThanks ZO\xc3\x8b, That word has been added to my Brain.\n'
} >"$WORK/want"
same "play --utf8: spoken lines" "$WORK/want" "$WORK/out"
printf ' 7 \r\n 1            IS IT AN ANIMAL?\r\n 2            ROCK\r\n 3            IS IT A DR\xcfNK?\r\n 6            DOG\r\n 7            CAF\xc9\r\n' \
  >"$WORK/want"
same "play --utf8: the saved brain" "$WORK/want" "$WORK/path/to/Pets.brn"

# --- control characters from a brain made elsewhere, or in its file name: show,
# stats, check, play and dump on a terminal write them visibly; dump into a pipe
# writes the exact bytes. Each case is a file name and a word, both as the tool
# shows them; printf's %b makes the bytes of the file from them.
C=$WORK/ctrl
mkdir -p "$C"
on_terminal() {  # ARGS...: the tool's stdout on a pseudo-terminal (script), into $WORK/out
  local command
  command="$(printf '%q ' "$TOOL" "$@") 2>/dev/null"
  # The terminal ends its lines in CR LF.
  SHELL=/bin/bash script -q -e -c "$command" /dev/null </dev/null | tr -d '\r' >"$WORK/out" ||
    fail "zarvo-brain $* on a terminal"
}
no_controls() {  # what file: no byte below a blank but TAB and LF, and no DEL
  local n
  n=$(LC_ALL=C tr -d '\t\n\040-\176\200-\377' <"$2" | wc -c)
  [ "$n" -eq 0 ] || fail "$1 writes $n raw control byte(s): $(od -c "$2" | head -4)"
}
prompt=' and I will try to Guess it, ready?'
for row in 'Escape|ROCK\x1b[2J' 'Title|ROCK\x1b]0;PWNED\x07 AND ROLL' 'Bell|ROCK\x07' 'Nul|RO\x00CK' \
  'Del|ROCK\x7f' 'Tab|ROCK\x09AND ROLL' 'Undefined|ROCK\x9d' 'Na\x1b[2Jme|ROCK'; do
  name=${row%%|*} word=${row#*|}
  printf -v file '%b' "$C/$name.brn"
  printf ' 1 \r\n 1            %b\r\n' "$word" >"$file"
  run 0 show "$file"
  printf 'root: %s\n' "$word" >"$WORK/want"
  same "show $name" "$WORK/want" "$WORK/out"
  run 0 stats "$file"
  grep -qxF "brain:        $name" "$WORK/out" || fail "stats $name: $(head -1 "$WORK/out")"
  no_controls "stats $name" "$WORK/out"
  run 0 check "$file"
  no_controls "check $name" "$WORK/out"
  if [[ $word == *\\x* ]]; then
    grep -qF "$C/$name.brn: warning: node 1 \"$word\" holds " "$WORK/out" &&
      grep -qxF "$C/$name.brn: ok, 1 warning" "$WORK/out" ||
      fail "check $name does not warn of the control character: $(cat "$WORK/out")"
  else
    grep -qxF "$C/$name.brn: ok" "$WORK/out" || fail "check $name: $(cat "$WORK/out")"
  fi
  printf 'y\ny\n' >"$WORK/in"
  run 0 play "$file"
  rm -f "$WORK/in"
  no_controls "play $name" "$WORK/out"
  grep -qxF "$word" "$WORK/out" && grep -qxF "Think of a $name$prompt" "$WORK/out" ||
    fail "play $name: $(cat "$WORK/out")"
  run 0 dump "$file"
  printf 'top 1\n0\tThink of a %b%s\n1\t%b\n' "$name" "$prompt" "$word" >"$WORK/want"
  same "dump $name into a pipe" "$WORK/want" "$WORK/out"
  on_terminal dump "$file"
  no_controls "dump $name on a terminal" "$WORK/out"
  printf 'top 1\n0\tThink of a %s%s\n1\t%s\n' "$name" "$prompt" "$word" >"$WORK/want"
  same "dump $name on a terminal" "$WORK/want" "$WORK/out"
done
# In a merge's report and in an error line, as everywhere.
run 1 merge "$C/Escape.brn" "$C/Bell.brn" --dry-run
grep -qxF 'node 1: conflict: mine has "ROCK\x1b[2J", theirs has "ROCK\x07"' "$WORK/out" ||
  fail "merge report: $(cat "$WORK/out")"
run 1 show "$C/"$'Gone\x1b[2J.brn'
one_error_line "show of a missing file with an escape in its name"
grep -qF 'Gone\x1b[2J.brn' "$WORK/err" || fail "error line: $(od -c "$WORK/err" | head -4)"
# The brain on stdout from merge -o -: exact into a pipe, visible on a terminal.
run 0 merge "$C/Escape.brn" "$C/Escape.brn" -o -
printf ' 1 \r\n 1            ROCK\x1b[2J\r\n' >"$WORK/want"
same "merge -o - into a pipe" "$WORK/want" "$WORK/out"
on_terminal merge "$C/Escape.brn" "$C/Escape.brn" -o -
printf ' 1 \n 1            ROCK\\x1b[2J\n' >"$WORK/want"
same "merge -o - on a terminal" "$WORK/want" "$WORK/out"

# --- under a file-size limit (1 KiB) a save or an output that does not fit fails
# with one line and exit 1; the old file stays and no temporary file is left.
limited() {  # EXPECTED_CODE STDOUT ARGS...
  local want=$1 out=$2; shift 2
  local input=/dev/null
  [ -f "$WORK/in" ] && input=$WORK/in
  (ulimit -f 1 && exec "$TOOL" "$@") <"$input" >"$out" 2>"$WORK/err"
  local got=$?
  [ "$got" -eq "$want" ] || fail "zarvo-brain $* under a file-size limit exited $got, not $want; stderr: $(cat "$WORK/err")"
}
mkdir -p "$WORK/limit"
printf ' 3 \r\n 1            IS IT AN ANIMAL?\r\n 2            ROCK\r\n 3            DOG\r\n' >"$WORK/limit/Pets.brn"
cp "$WORK/limit/Pets.brn" "$WORK/before"
long=$(printf 'x%.0s' $(seq 1100))
printf 'y\ny\nn\n%s\nis it long\ny\n' "$long" >"$WORK/in"
limited 1 /dev/null play "$WORK/limit/Pets.brn"
rm -f "$WORK/in"
# Prompts on stderr end no line; the error is the one line there.
[ "$(tr -cd '\n' <"$WORK/err" | wc -c)" -eq 1 ] || fail "play over the limit: not one line: $(cat "$WORK/err")"
grep -q 'zarvo-brain: in .*/limit: cannot write Pets.brn: File too large$' "$WORK/err" ||
  fail "play over the limit: $(cat "$WORK/err")"
same "play: over the limit the brain stays" "$WORK/before" "$WORK/limit/Pets.brn"
printf 'root: %s\n' "$long" >"$WORK/long.outline"
limited 1 "$WORK/out" build "$WORK/long.outline" -o "$WORK/limit/Pets.brn"
one_error_line "build -o FILE over the file-size limit"
same "build: over the limit the brain stays" "$WORK/before" "$WORK/limit/Pets.brn"
[ "$(ls -A "$WORK/limit")" = "Pets.brn" ] || fail "a temporary file was left: $(ls -A "$WORK/limit")"
limited 1 "$WORK/out" build "$WORK/long.outline" -o -
one_error_line "build -o - over the file-size limit"
grep -q 'cannot write the output' "$WORK/err" || fail "build -o -: $(cat "$WORK/err")"

finish
