#!/usr/bin/env bash
# Copyright (C) 2026 The Zarvo developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The installed game: `cmake --install` into a fresh prefix puts the program,
# its data, the character, the launcher and the menu entry in place; the
# launcher gives a player a game folder of their own, seeded once and never
# overwritten, and starts the game there.
#
#   install_e2e.sh BUILD_DIR
set -euo pipefail
BUILD=$(readlink -f "$1")
source "$(dirname "$0")/display.sh"
make_scratch
fail() {
  echo "FAIL: $*" >&2
  display_report "$tmp/launcher.err"
  exit 1
}

prefix=$tmp/prefix
cmake --install "$BUILD" --prefix "$prefix" >/dev/null
for f in bin/zarvo bin/zarvo-launcher share/applications/zarvo.desktop \
         share/icons/hicolor/32x32/apps/zarvo.png \
         share/zarvo/drive_c/windows/msagent/chars/Genie.acs \
         share/zarvo/game/office.gif share/zarvo/game/hitch.mid share/zarvo/game/Word.brn; do
  [ -e "$prefix/$f" ] || fail "not installed: $f"
done
[ -x "$prefix/bin/zarvo-launcher" ] || fail "the launcher cannot be run"
grep -qx "Exec=zarvo-launcher" "$prefix/share/applications/zarvo.desktop" || fail "the menu entry does not start the launcher"
grep -qx "Icon=zarvo" "$prefix/share/applications/zarvo.desktop" || fail "the menu entry has no icon"

start_display "$tmp"
export HOME=$tmp/home
unset XDG_DATA_HOME
game=$HOME/.local/share/zarvo/game

# run_once: the launcher from the menu's point of view, from some other folder,
# until the game's window is up; then the game is ended.
run_once() {
  wait_for 10 "the windows of the game before to go" no_named_window
  (cd / && exec "$prefix/bin/zarvo-launcher") 2>"$tmp/launcher.err" &
  local pid=$!
  pids+=($pid)
  # Generous: a first start in a fresh home folder may build font caches.
  local end=$((SECONDS + 60))
  until has_window "DR. ZARVO"; do
    if [ "$SECONDS" -ge "$end" ]; then
      kill -0 "$pid" 2>/dev/null && state="still running" || state="ended"
      fail "the installed game did not open its window within 60 s (the launcher has $state)"
    fi
    sleep 0.1
  done
  [ "$(readlink -f /proc/$pid/cwd)" = "$(readlink -f "$game")" ] || fail "the game does not run in $game"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}

run_once
for f in "$prefix"/share/zarvo/game/*; do
  cmp -s "$f" "$game/$(basename "$f")" || fail "not seeded: $(basename "$f")"
done
# What a player's games taught stays; what is missing comes back.
printf ' 1 \r\n 1            TAUGHT\r\n' >"$game/Word.brn"
rm "$game/hitch.mid"
run_once
[ "$(cat "$game/Word.brn")" = "$(printf ' 1 \r\n 1            TAUGHT\r\n')" ] || fail "a brain was overwritten"
[ -f "$game/hitch.mid" ] || fail "a missing file was not seeded again"
echo PASS
