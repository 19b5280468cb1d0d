#!/usr/bin/env bash
# Copyright (C) 2026 The Zarvo developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The genie on one desktop, seen on the screen: the character's stage
# (character_stage --commands: the genie at Left 320, Top 220 in a stand-in
# game window) on
#   openbox   Xvfb with the openbox window manager
#   picom     the same with the picom compositor drawing shadows (picom -c)
#   weston    weston's headless backend, the stage on Wayland itself
#   xwayland  the same weston with XWayland, the stage on X11 through it
# It checks that the genie stands at (Left - 71, Top - 90) from the client
# area's corner, that it lives (two screenshots 1 s apart differ in its box),
# and that nothing is drawn round the genie or its balloon: a 12-pixel ring
# round each box is the same with the genie hidden. On X11 and XWayland the
# window is then moved (xdotool windowmove) and the place checked again.
#
#   desktop_e2e.sh DESKTOP STAGE SHOTCHECK [SCREENSHOT.png]
#
# With SCREENSHOT.png the screen with the genie speaking is kept there.
set -euo pipefail
desktop=$1 STAGE=$2 SHOTCHECK=$3 KEEP=${4:-}
title="stand-in game window"

source "$(dirname "$0")/display.sh"
make_scratch

fail() {
  echo "desktop_e2e ($desktop): $*" >&2
  report_windows
  exit 1
}
need() { command -v "$1" >/dev/null || fail "$1 is missing (bash scripts/setup.sh installs it)"; }

report_windows() {
  echo "windows at the failure:" >&2
  if [ -n "${DISPLAY:-}" ] && command -v xwininfo >/dev/null; then
    xwininfo -root -tree 2>&1 | grep -v '^$' | head -40 | sed 's/^/  /' >&2 || true
  fi
  for f in "$tmp"/*.log "$tmp/stage.out"; do
    [ -s "$f" ] || continue
    echo "$(basename "$f") (last lines):" >&2
    tail -n 15 "$f" | sed 's/^/  | /' >&2
  done
}

# ---- the desktop
case $desktop in
  openbox | picom)
    need openbox
    start_display "$tmp" || exit 1
    openbox --sm-disable >"$tmp/openbox.log" 2>&1 &
    pids+=($!)
    wait_for 20 "openbox to manage the screen" \
      sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"'
    if [ "$desktop" = picom ]; then
      need picom
      picom -c >"$tmp/picom.log" 2>&1 &
      pids+=($!)
      wait_for 20 "picom to composite the screen" \
        sh -c 'xwininfo -root -tree 2>/dev/null | grep -q "\"picom\": (\"picom\""'
    fi
    export QT_QPA_PLATFORM=xcb
    ;;
  weston | xwayland)
    need weston
    need weston-screenshooter
    export XDG_RUNTIME_DIR=$tmp/xdg
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    unset DISPLAY WAYLAND_DISPLAY QT_SCALE_FACTOR
    extra=()
    if [ "$desktop" = xwayland ]; then
      need Xwayland
      extra=(--xwayland)
    fi
    weston --backend=headless-backend.so --use-pixman --debug --socket=wayland-zt --width=1280 --height=1024 \
      --idle-time=0 "${extra[@]}" >"$tmp/weston.log" 2>&1 &
    pids+=($!)
    wait_for 20 "weston's socket" test -S "$XDG_RUNTIME_DIR/wayland-zt"
    export WAYLAND_DISPLAY=wayland-zt
    if [ "$desktop" = xwayland ]; then
      wait_for 20 "weston's X display" grep -q "xserver listening on display" "$tmp/weston.log"
      DISPLAY=$(grep -o "xserver listening on display :[0-9]*" "$tmp/weston.log" | grep -o ':[0-9]*$' | head -1) ||
        fail "no X display in weston's output"
      export DISPLAY
      export QT_QPA_PLATFORM=xcb
    else
      export QT_QPA_PLATFORM=wayland
    fi
    ;;
  *) fail "no such desktop: $desktop (openbox, picom, weston, xwayland)" ;;
esac
export SDL_AUDIODRIVER=dummy

# ---- screenshots
n=0
shot() {  # shot NAME: the whole screen into $tmp/NAME.png
  case $desktop in
    openbox | picom) import -window root "$tmp/$1.png" || fail "import could not take a screenshot" ;;
    *)
      local dir=$tmp/shots$((n += 1))
      mkdir "$dir"
      (cd "$dir" && weston-screenshooter >"$tmp/screenshooter.log" 2>&1) || fail "weston-screenshooter failed"
      mv "$dir"/*.png "$tmp/$1.png" || fail "weston-screenshooter left no picture"
      rmdir "$dir"
      ;;
  esac
}
differ() { [ "$("$SHOTCHECK" diff "$tmp/$1.png" "$tmp/$2.png" "${@:3}")" != none ]; }

# The client area's corner: from the X server where there is one, else the
# stand-in window's black client area in the screenshot.
client_x=0 client_y=0
client_area() {
  case $desktop in
    weston)
      shot where
      read -r client_x client_y w h < <("$SHOTCHECK" black "$tmp/where.png") || return 1
      [ "$w $h" = "632 453" ] || return 1
      ;;
    *)
      local wid info
      wid=$(xdotool search --name "$title" 2>/dev/null | head -1) && [ -n "$wid" ] || return 1
      info=$(xwininfo -id "$wid" 2>/dev/null) || return 1
      client_x=$(echo "$info" | sed -n 's/.*Absolute upper-left X: *\([0-9-]*\).*/\1/p')
      client_y=$(echo "$info" | sed -n 's/.*Absolute upper-left Y: *\([0-9-]*\).*/\1/p')
      [ -n "$client_x" ] && [ -n "$client_y" ]
      ;;
  esac
}

# ---- the stage
: >"$tmp/stage.out"
mkfifo "$tmp/commands"
exec 3<>"$tmp/commands"
"$STAGE" --commands <&3 >"$tmp/stage.out" 2>"$tmp/stage.log" &
pids+=($!)
answers() { grep -c "^$1" "$tmp/stage.out" || true; }
answered() { [ "$(answers "$1")" -gt "$2" ]; }  # answered ANSWER COUNT: more than COUNT times
ask() {  # ask COMMAND ANSWER: sends the command, waits for one more answer
  local before
  before=$(answers "$2")
  echo "$1" >&3
  wait_for 30 "the stage to answer '$1' with '$2'" answered "$2" "$before"
}
wait_for 60 "the genie's entrance to end" grep -q "^ready" "$tmp/stage.out"
read -r _ fx fy fw fh < <(grep "^ready" "$tmp/stage.out") || fail "no figure bounds in: $(cat "$tmp/stage.out")"
wait_for 30 "the stand-in window's client area" client_area

# steady NAME: a screenshot of the client area as it stays (the same twice running)
steady() {
  local end=$((SECONDS + 30))
  shot "$1"
  while :; do
    shot steady
    differ steady "$1" "$client_x" "$client_y" 632 453 || return 0
    [ "$SECONDS" -lt "$end" ] || fail "the screen did not settle for the screenshot '$1'"
    mv "$tmp/steady.png" "$tmp/$1.png"
  done
}

frame_x=0 frame_y=0
genie_drawn() {
  shot shown
  differ hidden shown "$client_x" "$client_y" 632 453
}
check_place() {  # the genie's figure where Left 320, Top 220 puts it, relative to the client area
  ask hide hidden
  steady hidden
  ask show shown
  wait_for 30 "the genie to be drawn again" genie_drawn
  local dx dy dw dh
  read -r dx dy dw dh < <("$SHOTCHECK" diff "$tmp/hidden.png" "$tmp/shown.png" "$client_x" "$client_y" 632 453) ||
    fail "no genie on the screen"
  frame_x=$((client_x + 320 - 71)) frame_y=$((client_y + 220 - 90))
  local ex=$((frame_x + fx)) ey=$((frame_y + fy))
  echo "client area at $client_x,$client_y; figure drawn at $dx,$dy ${dw}x$dh; its box at $ex,$ey ${fw}x$fh"
  # Inside the figure's box, which it fills but for the waving arm, and down
  # to its foot, give or take the breath's two pixels.
  { [ "$dx" -ge $((ex - 1)) ] && [ "$dy" -ge $((ey - 1)) ] &&
    [ $((dx + dw)) -le $((ex + fw + 1)) ] && [ $((dy + dh)) -le $((ey + fh + 3)) ]; } ||
    fail "the figure is not inside its box"
  { [ $((dy + dh)) -ge $((ey + fh - 3)) ] && [ "$dx" -le $((ex + 2)) ] && [ "$dw" -ge $((fw * 2 / 3)) ]; } ||
    fail "the figure does not fill its box"
}

# 1. The place, as opened.
check_place

# 2. The idle life: two screenshots 1 s apart differ in the genie's box (a
# breath steps every 0.5 to 1.1 s, so one pair in a few may fall between two).
lives() {
  shot life1
  sleep 1
  shot life2
  differ life1 life2 "$frame_x" "$frame_y" 260 240
}
lives || lives || lives || fail "the genie's picture did not change in three tries of 1 s"

# 3. Moved with the window, where the window can be moved by others.
if [ "$desktop" != weston ]; then
  before="$client_x $client_y"
  wid=$(xdotool search --name "$title" | head -1) || fail "no window named '$title'"
  xdotool windowmove "$wid" 200 150 || fail "xdotool windowmove failed"
  moved() { client_area && [ "$client_x $client_y" != "$before" ]; }
  end=$((SECONDS + 15))
  until moved; do
    if [ "$SECONDS" -ge "$end" ]; then
      # weston's X window manager keeps X windows where it put them and
      # ignores a client's request to move one: the place is checked again
      # where the window stays.
      [ "$desktop" = xwayland ] || fail "the window did not move from $before"
      echo "weston's X window manager ignored xdotool windowmove: the window stays at $before"
      client_area || fail "the stand-in window's client area is gone"
      break
    fi
    sleep 0.1
  done
  check_place
fi

# 4. Nothing round the genie or its balloon: a ring 12 pixels wide round
# each box is the same as with the genie hidden.
ask "say Is it bigger than a loaf of bread?" said
read -r _ bx by bw bh < <(grep "^said" "$tmp/stage.out" | tail -1) || fail "no balloon in: $(cat "$tmp/stage.out")"
steady speaking
[ -z "$KEEP" ] || cp "$tmp/speaking.png" "$KEEP"
ask hide hidden
steady quiet
balloon="$((client_x + bx)) $((client_y + by)) $bw $bh"
genie="$frame_x $frame_y 260 240"
differ quiet speaking $balloon || fail "no balloon drawn at $balloon"
"$SHOTCHECK" ring "$tmp/quiet.png" "$tmp/speaking.png" $genie 12 $balloon >"$tmp/ring" ||
  fail "$(cat "$tmp/ring") pixels round the genie's box ($genie) differ with the genie hidden"
"$SHOTCHECK" ring "$tmp/quiet.png" "$tmp/speaking.png" $balloon 12 $genie >"$tmp/ring" ||
  fail "$(cat "$tmp/ring") pixels round the balloon's box ($balloon) differ with the genie hidden"
echo "desktop_e2e ($desktop): the genie in place, alive, and nothing drawn round it or its balloon"
echo quit >&3 2>/dev/null || true
