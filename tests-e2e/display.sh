# Copyright (C) 2026 The Zarvo developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Sourced by the end-to-end scripts: a scratch folder and an X display of their own.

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

# no_named_window: no window on the display has a name. A program that has
# ended leaves its windows behind until the server has read that its
# connection is closed, so a search for the next program's window could find
# the last one's, and lose it a moment later.
no_named_window() { ! xdotool search --name . >/dev/null 2>&1; }

# pixels X Y W H: the pixels of a rectangle of the screen, one "r g b" line each.
pixels() {
  import -window root -crop "${3}x${4}+${1}+${2}" +repage -depth 8 txt:- 2>/dev/null |
    sed -n 's/^[0-9]*,[0-9]*: *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p'
}
count_red() { pixels "$@" | awk '$1 > 200 && $2 < 60 && $3 < 60' | wc -l; }

# display_report [CLIENT_LOG...]: what a failed test needs to say about the
# display: whether the server is alive and answering, the end of its output,
# and the end of each client's own error output.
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
  if [ -s "${xvfb_log:-}" ]; then
    echo "Xvfb's output (last lines):" >&2
    tail -n 20 "$xvfb_log" | sed 's/^/  xvfb: /' >&2
  fi
  local f
  for f in "$@"; do
    [ -s "$f" ] || continue
    echo "$(basename "$f") (last lines):" >&2
    tail -n 20 "$f" | sed 's/^/  | /' >&2
  done
}
