# Copyright (C) 2026 The Zarvo developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Sourced by the end-to-end scripts: a scratch folder and an X display of their own.

# No check may end a script without a word: a command that fails outside a
# condition (a search, a pixel read, an assignment from one) names itself and
# its line before `set -e` ends the script. Scripts that define `fail` have it
# report the display and the game too.
set -E
trap 'on_error $? "$BASH_COMMAND" "${BASH_SOURCE[0]}:$LINENO"' ERR
on_error() {
  [ "$BASH_SUBSHELL" -eq 0 ] || return 0  # said once, by the script itself
  trap - ERR
  if declare -F fail >/dev/null; then
    fail "$2 ended with status $1 (at $3)"
  fi
  echo "FAIL: $2 ended with status $1 (at $3)" >&2
}

# make_scratch: makes the folder $tmp and the array `pids` of processes to stop;
# both go when the script exits.
make_scratch() {
  tmp=$(mktemp -d)
  pids=()
  trap cleanup EXIT
}
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$tmp"
}

# start_display TMPDIR: starts Xvfb (no window manager), exports DISPLAY, and
# adds its pid to the array `pids` for the caller's cleanup. The server's own
# output goes to TMPDIR/xvfb.log and its pid to $xvfb_pid, for display_report.
#
# -noreset: by default an X server resets itself whenever its last client
# leaves, and a reset closes every connection still being set up. A program
# that connects while the last short-lived client (xdotool, import) is leaving
# then fails with "could not connect to display" although the server is up:
# about 2 % of such connections failed here (tests-e2e/display_test.sh).
start_display() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset \
    3>"$1/display" 2>"$1/xvfb.log" &
  xvfb_pid=$!
  xvfb_log=$1/xvfb.log
  pids+=($xvfb_pid)
  local end=$((SECONDS + 20))
  until [ -s "$1/display" ]; do
    if ! kill -0 "$xvfb_pid" 2>/dev/null || [ "$SECONDS" -ge "$end" ]; then
      echo "Xvfb did not start; its output:" >&2
      sed 's/^/  xvfb: /' "$1/xvfb.log" >&2
      return 1
    fi
    sleep 0.05
  done
  export DISPLAY=":$(cat "$1/display")"
  export SDL_AUDIODRIVER=dummy  # silent, also where the machine has a sound device
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM QT_SCALE_FACTOR
}

# wait_for SECONDS DESCRIPTION COMMAND...: until COMMAND succeeds; after
# SECONDS the sourcing script's `fail` says what was waited for.
wait_for() {
  local limit=$1 what=$2; shift 2
  local end=$((SECONDS + limit))
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || fail "waited ${limit}s for $what"
    sleep 0.1
  done
}

# xsearch ARGS...: the ids of the windows that `xdotool search ARGS` finds,
# one a line; status 1 when none matches. Debian 12's xdotool (3.20160805)
# lists the windows, then asks each for its name: when one of them is
# destroyed in between (the start-up check window closes just as the main
# window comes), X answers BadWindow and xdotool ends with status 1 as if
# nothing matched, having printed nothing. Such a search is made again.
xsearch() {
  local out tries
  for tries in 1 2 3 4 5 6 7 8 9 10; do
    if out=$(xdotool search "$@" 2>&1); then
      grep -E '^[0-9]+$' <<<"$out"
      return 0
    fi
    grep -q BadWindow <<<"$out" || return 1
  done
  echo "xdotool search $*: BadWindow $tries times in a row" >&2
  return 2
}
# window_of NAME: the first window whose name matches NAME (status 1: none).
window_of() {
  local ids
  ids=$(xsearch --name "$1") || return
  echo "${ids%%$'\n'*}"
}
has_window() { window_of "$1" >/dev/null; }

# no_named_window: no window on the display has a name. A program that has
# ended leaves its windows behind until the server has read that its
# connection is closed, so a search for the next program's window could find
# the last one's, and lose it a moment later.
no_named_window() {
  local status=0
  xsearch --name . >/dev/null || status=$?
  [ "$status" -eq 1 ]
}

# pixels X Y W H: the pixels of a rectangle of the screen, one "r g b" line each.
pixels() {
  import -window root -crop "${3}x${4}+${1}+${2}" +repage -depth 8 txt:- 2>/dev/null |
    sed -n 's/^[0-9]*,[0-9]*: *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p'
}
count_red() { pixels "$@" | awk '$1 > 200 && $2 < 60 && $3 < 60' | wc -l; }

# A process that has ended may wait as a zombie until the shell reaps it.
alive() { [ -r "/proc/$1/stat" ] && [ "$(cut -d' ' -f3 "/proc/$1/stat" 2>/dev/null)" != Z ]; }
gone() { ! alive "$1"; }

# run_game FOLDER [PROGRAM]: once the last game's windows have gone, starts
# the game ($ZARVO, or PROGRAM) in FOLDER in the background, its pid in
# $zarvo, its error output kept in $tmp/zarvo-N.err for the failure report.
runs=0
run_game() {
  wait_for 10 "the windows of the game before to go" no_named_window
  runs=$((runs + 1))
  (cd "$1" && exec "${2:-$ZARVO}") 2>"$tmp/zarvo-$runs.err" &
  zarvo=$!
  pids+=($zarvo)
}

# process_report PID...: the threads' stacks of each program that still runs
# (what a program that does not come or does not answer is waiting for).
process_report() {
  local pid
  for pid in "$@"; do
    [ -r "/proc/$pid/stat" ] || continue
    echo "$(cat "/proc/$pid/comm" 2>/dev/null) (pid $pid) still runs; its threads' stacks:" >&2
    timeout 60 gdb -batch -nx -p "$pid" -ex 'thread apply all bt 30' </dev/null 2>&1 |
      grep -E '^(Thread |#)' | head -n 200 | sed 's/^/  /' >&2 || true
  done
}

# display_report [CLIENT_LOG...]: what a failed test needs to say about the
# display: whether the server is alive and answering, the end of its output,
# the windows on it, and the end of each client's own error output.
display_report() {
  [ -n "${xvfb_pid:-}" ] || return 0
  if kill -0 "$xvfb_pid" 2>/dev/null; then
    if xdpyinfo >/dev/null 2>&1; then
      echo "display $DISPLAY: Xvfb (pid $xvfb_pid) is alive and accepts connections" >&2
    else
      echo "display $DISPLAY: Xvfb (pid $xvfb_pid) is alive but refuses connections" >&2
    fi
  else
    echo "display $DISPLAY: Xvfb (pid $xvfb_pid) has ended" >&2
  fi
  windows_report
  if [ -s "${xvfb_log:-}" ]; then
    echo "Xvfb's output (last lines):" >&2
    tail -n 20 "$xvfb_log" | sed 's/^/  xvfb: /' >&2
  fi
  logs_report "$@"
}

# windows_report: the windows on the display, with their names and places.
windows_report() {
  xwininfo -root -children >/dev/null 2>&1 || return 0
  echo "windows on the display (id, name, place):" >&2
  xwininfo -root -tree 2>/dev/null | grep -E '^ +0x' | head -n 40 | sed 's/^ */  /' >&2
}

# logs_report FILE...: the last lines of each file that is not empty.
logs_report() {
  local f
  for f in "$@"; do
    [ -s "$f" ] || continue
    echo "$(basename "$f") (last lines):" >&2
    tail -n 20 "$f" | sed 's/^/  | /' >&2
  done
}
