#!/usr/bin/env bash
# Copyright (C) 2026 The Zarvo developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The game by keys alone, as a screen reader sees it: on an X display of its
# own (Xvfb) and a session bus of its own, with Qt's accessibility on
# (QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1: without a desktop nobody turns it on).
# tests-e2e/accessible_game.py reads the accessible tree over AT-SPI and
# sends the keys:
#   1. a whole game, lesson included: the names on both screens, the balloon's
#      text and its text-changed events, the brain list's keys; the brain file
#      must then hold the lesson; the exit area's press action ends the program;
#   2. the character file missing: the check window's instructions as text.
#
#   accessible_e2e.sh ZARVO
set -euo pipefail
ZARVO=$(readlink -f "$1")
SHARE=$(dirname "$ZARVO")/../share/zarvo
DRIVER=$(dirname "$(readlink -f "$0")")/accessible_game.py

source "$(dirname "$0")/display.sh"
make_scratch

fail() {
  trap - ERR
  echo "FAIL: $*" >&2
  display_report "$tmp"/zarvo-*.err "$tmp/dbus.log"
  [ -z "${zarvo:-}" ] || process_report "$zarvo"
  exit 1
}

start_display "$tmp" || fail "no display"

# A session bus of our own; the accessibility bus comes with it when Qt asks
# for it (org.a11y.Bus, started by the bus). Whatever the bus started is ended
# with it.
stop_bus() {
  local child
  for child in $(pgrep -P "$bus_pid" 2>/dev/null); do kill "$child" 2>/dev/null || true; done
  kill "$bus_pid" 2>/dev/null || true
}
DBUS_SESSION_BUS_ADDRESS=$(dbus-daemon --session --fork --print-address=1 --print-pid=3 \
  3>"$tmp/dbus.pid" 2>"$tmp/dbus.log" | head -1) || fail "no session bus (dbus-daemon --session)"
export DBUS_SESSION_BUS_ADDRESS
bus_pid=$(cat "$tmp/dbus.pid")
trap 'stop_bus; cleanup' EXIT
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1


# ---- 1. a whole game by keys
echo "-- a whole game by keys, read over AT-SPI"
mkdir -p "$tmp/game"
printf ' 3 \r\n 1            IS IT AN ANIMAL?\r\n 2            ROCK\r\n 3            DOG\r\n' >"$tmp/game/Test.brn"
cp "$tmp/game/Test.brn" "$tmp/game/Word.brn"
for f in office.gif hitch.mid; do [ ! -f "$SHARE/game/$f" ] || cp "$SHARE/game/$f" "$tmp/game/"; done
# The driver listens for the balloon's events before the game starts.
/usr/bin/python3 "$DRIVER" game "$tmp/listening" &
driver=$!
pids+=($driver)
wait_for 30 "the driver to listen for events" test -s "$tmp/listening"
run_game "$tmp/game"
wait "$driver" || fail "the game over AT-SPI"
printf ' 5 \r\n 1            IS IT AN ANIMAL?\r\n 2            IS IT FINE?\r\n 3            DOG\r\n 4            ROCK\r\n 5            SAND\r\n' >"$tmp/expected.brn"
wait_for 10 "the lesson in Test.brn" cmp -s "$tmp/game/Test.brn" "$tmp/expected.brn"
wait_for 10 "the program to end by the exit area's press action" gone "$zarvo"

# ---- 2. the instructions of the start-up check
echo "-- the start-up check's instructions, read over AT-SPI"
mkdir -p "$tmp/prefix/bin" "$tmp/game2"
cp "$ZARVO" "$tmp/prefix/bin/zarvo"
run_game "$tmp/game2" "$tmp/prefix/bin/zarvo"
/usr/bin/python3 "$DRIVER" check || fail "the check window over AT-SPI"
kill "$zarvo"

echo "PASS"
