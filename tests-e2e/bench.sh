#!/usr/bin/env bash
# Copyright (C) 2026 The Zarvo developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Benchmarks of the game's windows on an X display of their own (Xvfb), each
# reported as a ratio against a minimal Qt program (one empty window of the
# same size and place) measured in the same run:
#   start  from the start of the program to its main window being mapped
#          (median of RUNS starts each, taken in turn, after one warm-up each)
#   idle   CPU time of all its threads over 10 s on the game screen after the
#          greeting, with nobody playing, and of the X server's over the same
#          10 s (it draws what the program sends); the same for the minimal
#          program; and what the same number of wakes costs the minimal
#          program, woken by a timer that does nothing
#   memory resident set (Rss of /proc/PID/smaps_rollup) on the game screen after
#          the greeting, beside the minimal program's once it is shown
#
# With ZARVO_TRACE_STARTUP=1 in the environment, one more start of the game
# prints where its start-up time goes (milliseconds after main()).
#
#   tests-e2e/bench.sh [BUILD_DIR] [RUNS]      (defaults: build, 9)
set -euo pipefail
BUILD=$(readlink -f "${1:-build}")
RUNS=${2:-9}
ZARVO=$BUILD/bin/zarvo MINIMAL=$BUILD/bin/minimal_window XHELPER=$BUILD/bin/xhelper
for p in "$ZARVO" "$MINIMAL" "$XHELPER"; do
  [ -x "$p" ] || { echo "bench: $p is not built (cmake --build $BUILD)" >&2; exit 2; }
done

source "$(dirname "$0")/display.sh"
make_scratch

start_display "$tmp" || exit 1
# A session bus, as every desktop has one. Without it the toolkit's
# accessibility, which looks for the bus when the first window with controls is
# shown, searches the PATH for a program to launch one and costs the game's
# start some milliseconds that no player pays (the minimal window has no
# controls and never looks).
session_bus="none (no dbus-daemon)"
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-daemon >/dev/null; then
  DBUS_SESSION_BUS_ADDRESS=$(dbus-daemon --session --fork --print-address=1 --print-pid=3 3>"$tmp/dbus.pid" | head -1)
  export DBUS_SESSION_BUS_ADDRESS
  pids+=($(cat "$tmp/dbus.pid"))
  session_bus="a private dbus-daemon"
elif [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  session_bus="the caller's"
fi
# Whatever stops the benchmark early says what the display was doing.
trap 'rc=$?; [ "$rc" -eq 0 ] || display_report "$tmp/zarvo.err"; cleanup' EXIT

game=$tmp/game
mkdir -p "$game"
cp "$BUILD"/share/zarvo/game/* "$game/" 2>/dev/null || true

median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "inf" }'; }

# ---- start to the main window mapped
map_time() {  # TITLE PROGRAM
  (cd "$game" && env -u ZARVO_TRACE_STARTUP "$XHELPER" map-time "$1" "$2")
}
map_time "   DR. ZARVO" "$ZARVO" >/dev/null
map_time minimal "$MINIMAL" >/dev/null
: >"$tmp/z" && : >"$tmp/m"
for _ in $(seq "$RUNS"); do
  map_time "   DR. ZARVO" "$ZARVO" >>"$tmp/z"
  map_time minimal "$MINIMAL" >>"$tmp/m"
done
z_start=$(median <"$tmp/z")
m_start=$(median <"$tmp/m")

# ---- CPU while idle
threads() {  # PID: "name ns" for each of its threads, run time so far
  for t in /proc/"$1"/task/*; do echo "$(tr ' ' _ <"$t/comm") $(cut -d' ' -f1 "$t/schedstat")"; done
}
wakes() {  # PID: how often its threads have been put to sleep and woken so far
  cat /proc/"$1"/task/*/status | awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n + 0 }'
}
cpu_ns() {  # PID: run time so far of all its threads, in ns
  cat /proc/"$1"/task/*/schedstat | awk '{ s += $1 } END { printf "%d", s }'
}
idle_ns() {  # PID NAME: run time over 10 s, in ns; each thread's share into $tmp/NAME.threads,
  # the number of wakes into $tmp/NAME.wakes, the X server's run time meanwhile into $tmp/NAME.xserver
  threads "$1" >"$tmp/$2.before"
  local w0 x0
  w0=$(wakes "$1")
  x0=$(cpu_ns "$xvfb_pid")
  sleep 10
  echo $(($(cpu_ns "$xvfb_pid") - x0)) >"$tmp/$2.xserver"
  threads "$1" >"$tmp/$2.after"
  echo $(($(wakes "$1") - w0)) >"$tmp/$2.wakes"
  paste "$tmp/$2.before" "$tmp/$2.after" |
    awk '{ d = $4 - $2; if (d > 0) printf "    %-16s %.1f ms\n", $1, d / 1e6 }' >"$tmp/$2.threads"
  paste "$tmp/$2.before" "$tmp/$2.after" | awk '{ s += $4 - $2 } END { printf "%d", s }'
}

rss_kb() { awk '/^Rss:/ { print $2 }' /proc/"$1"/smaps_rollup; }

if [ -n "${ZARVO_TRACE_STARTUP:-}" ]; then
  echo "start-up trace of one start (ms after main(); the start to the map above includes loading the program):"
  (cd "$game" && "$XHELPER" map-time "   DR. ZARVO" "$ZARVO" 2>&1) |
    awk '/^[0-9]+$/ { printf "  main window mapped %.2f ms after the start of the program\n", $1 / 1000; next } { print "  " $0 }'
fi

(cd "$game" && exec env -u ZARVO_TRACE_STARTUP "$ZARVO") 2>"$tmp/zarvo.err" &
zarvo=$!
pids+=($zarvo)
for _ in $(seq 200); do has_window "DR. ZARVO" && break; sleep 0.1; done
sleep 1
xdotool type --delay 50 bench
xdotool mousemove $((71 + 412)) $((90 + 376)) click 1
sleep 12  # the greeting: 70 talk ticks and its speech
z_idle=$(idle_ns "$zarvo" zarvo)
z_rss=$(rss_kb "$zarvo")
kill "$zarvo"

"$MINIMAL" 2>/dev/null &
minimal=$!
pids+=($minimal)
sleep 2
m_idle=$(idle_ns "$minimal" minimal)
m_rss=$(rss_kb "$minimal")
kill "$minimal"

# The same minimal window woken by a timer as often as the game's threads were
# woken while idle, doing nothing each time: the cost of the wakes alone.
z_wakes=$(cat "$tmp/zarvo.wakes")
if [ "$z_wakes" -gt 0 ]; then
  "$MINIMAL" --wake-every $((10000 / z_wakes)) 2>/dev/null &
  woken=$!
  pids+=($woken)
  sleep 2
  w_idle=$(idle_ns "$woken" woken)
  kill "$woken"
fi

echo "session bus for both programs: $session_bus"
printf 'start to main window mapped: zarvo %.1f ms, minimal Qt window %.1f ms, ratio %s (median of %d)\n' \
  "$(awk -v v="$z_start" 'BEGIN { print v / 1000 }')" "$(awk -v v="$m_start" 'BEGIN { print v / 1000 }')" \
  "$(ratio "$z_start" "$m_start")" "$RUNS"
printf 'CPU time idle on the game screen for 10 s: zarvo %.1f ms (%.2f%% of a core), minimal Qt window %.1f ms, ratio %s\n' \
  "$(awk -v v="$z_idle" 'BEGIN { print v / 1e6 }')" "$(awk -v v="$z_idle" 'BEGIN { print v / 1e8 }')" \
  "$(awk -v v="$m_idle" 'BEGIN { print v / 1e6 }')" "$(ratio "$z_idle" "$m_idle")"
[ "$m_idle" -gt 0 ] || echo "  (the minimal program used no measurable CPU: the ratio has no finite value)"
ms() { awk -v v="$1" 'BEGIN { printf "%.1f", v / 1e6 }'; }
printf 'idle for 10 s on the game screen: zarvo %s ms + X server %s ms; minimal Qt window %s ms + X server %s ms\n' \
  "$(ms "$z_idle")" "$(ms "$(cat "$tmp/zarvo.xserver")")" "$(ms "$m_idle")" "$(ms "$(cat "$tmp/minimal.xserver")")"
if [ -s "$tmp/zarvo.threads" ]; then
  echo "  zarvo by thread:"
  cat "$tmp/zarvo.threads"
fi
if [ "$z_wakes" -gt 0 ]; then
  printf '  zarvo was woken %d times; the minimal Qt window woken as often by a timer that does nothing: %.1f ms\n' \
    "$z_wakes" "$(awk -v v="$w_idle" 'BEGIN { print v / 1e6 }')"
else
  echo "  zarvo was not woken at all"
fi
printf 'resident memory on the game screen: zarvo %.1f MB, minimal Qt window %.1f MB, ratio %s\n' \
  "$(awk -v v="$z_rss" 'BEGIN { print v / 1024 }')" "$(awk -v v="$m_rss" 'BEGIN { print v / 1024 }')" \
  "$(ratio "$z_rss" "$m_rss")"
