#!/usr/bin/env bash
# Copyright (C) 2026 The Zarvo developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Without a desktop, `run.sh play` (before it installs or builds anything) and
# the game itself say so in one line and end with status 1, never with Qt's
# abort: with no display named, and with a display that is not there.
#   no_desktop_test.sh ROOT ZARVO
set -uo pipefail
ROOT=$(readlink -f "$1")
ZARVO=$(readlink -f "$2")
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# expect_one_line WHAT WORDS COMMAND...: status 1, one line on the error
# output holding WORDS, nothing on the standard output.
expect_one_line() {
  local what=$1 words=$2
  shift 2
  local status=0
  (cd "$tmp" && "$@") >"$tmp/out" 2>"$tmp/err" </dev/null || status=$?
  [ "$status" -eq 1 ] || fail "$what: status $status, not 1; it said: $(head -c 400 "$tmp/err")"
  [ "$(wc -l <"$tmp/err")" -eq 1 ] || fail "$what: not one line: $(head -c 400 "$tmp/err")"
  grep -q "$words" "$tmp/err" || fail "$what: the line does not say \"$words\": $(cat "$tmp/err")"
  [ ! -s "$tmp/out" ] || fail "$what: wrote to the standard output: $(head -c 200 "$tmp/out")"
}

no_desktop=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
# A display number that no server holds: the highest free one below 1000.
n=999
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n - 1)); done

expect_one_line "run.sh play, no display" "graphical desktop" "${no_desktop[@]}" bash "$ROOT/run.sh" play
expect_one_line "run.sh play, display :$n not there" "graphical desktop" \
  "${no_desktop[@]}" DISPLAY=":$n" bash "$ROOT/run.sh" play
expect_one_line "the game, no display" "graphical desktop" "${no_desktop[@]}" "$ZARVO"
expect_one_line "the game, display :$n not there" "graphical desktop" "${no_desktop[@]}" DISPLAY=":$n" "$ZARVO"
expect_one_line "the game, Wayland socket not there" "graphical desktop" \
  "${no_desktop[@]}" XDG_RUNTIME_DIR="$tmp" WAYLAND_DISPLAY=wayland-none QT_QPA_PLATFORM=wayland "$ZARVO"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "PASS: one line and status 1 without a desktop"
