#!/usr/bin/env bash
# Copyright (C) 2026 The Zarvo developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The genie on one desktop, seen on the screen:
#   openbox   Xvfb with the openbox window manager
#   picom     the same with the picom compositor drawing shadows (picom -c)
#   weston    weston's headless backend, the game on Wayland itself
#   xwayland  the same weston with XWayland, the game on X11 through it
#
# On openbox and picom the game itself is played with xdotool to the first
# question (a name, the door, the test brain, Yes): the genie's frame must
# stand at 249,130 from the client area's corner (Left 320, Top 220), live
# (two screenshots 1 s apart differ in its box), and nothing may be drawn
# round it or its balloon: a 12-pixel ring round each box holds the game
# window's own pictures, pixel for pixel. The window is then moved (xdotool
# windowmove) and all of it checked again.
#
# On Wayland itself no input can be sent to a window, and on XWayland under
# weston's headless backend the X server (Xwayland 22.1) ends with a
# segmentation fault at the first input xdotool sends. There the character's
# stage (character_stage --commands, the genie at Left 320, Top 220 in a
# stand-in game window that can hide it) is checked as above, the ring
# against the same ring with the genie hidden (weston keeps X windows where
# it put them, so on XWayland the place stands checked where the window
# opened); then the game's opening screen: the window opens, the genie stands
# in the client area's bottom right corner and lives, and two screenshots
# differ nowhere but in its box.
#
#   desktop_e2e.sh DESKTOP ZARVO STAGE SHOTCHECK [SCREENSHOT.png]
#
# With SCREENSHOT.png the screen with the game is kept there: the genie
# asking the first question, or on Wayland the opening screen.
set -euo pipefail
desktop=$1 ZARVO=$(readlink -f "$2") STAGE=$(readlink -f "$3") SHOTCHECK=$(readlink -f "$4") KEEP=${5:-}
BUILD=$(dirname "$ZARVO")/..
OFFICE=$BUILD/share/zarvo/game/office.gif
PICTURES=$BUILD/assets/pictures/out
GAME_TITLE="   DR. ZARVO"

source "$(dirname "$0")/display.sh"
make_scratch

fail() {
  trap - ERR
  echo "desktop_e2e ($desktop): $*" >&2
  report_windows
  [ -z "${zarvo:-}" ] || process_report "$zarvo"
  exit 1
}
need() { command -v "$1" >/dev/null || fail "$1 is missing (bash scripts/setup.sh installs it)"; }

report_windows() {
  windows_report
  logs_report "$tmp"/*.log "$tmp"/*.err "$tmp/stage.out"
}

for f in "$OFFICE" "$PICTURES/hat.gif" "$PICTURES/face.gif"; do [ -f "$f" ] || fail "$f is not built"; done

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
# count NAME X Y W H RRGGBB TOL: pixels of the screenshot's rectangle near the colour
count() { "$SHOTCHECK" count "$tmp/$1.png" "${@:2}"; }

# The client area's corner, of the window named $title: from the X server
# where there is one, else from the screenshot (the stand-in's black client
# area, the game's door).
client_x=0 client_y=0 title=""
client_area() {
  case $desktop in
    weston)
      shot where
      if [ "$title" = "$GAME_TITLE" ]; then
        # The door's button: the screen's only cyan, 38x62 at 393,345 in the
        # client area (inside its border).
        read -r client_x client_y w h < <("$SHOTCHECK" box "$tmp/where.png" 00ffff) || return 1
        [ "$w $h" = "38 62" ] || return 1
        client_x=$((client_x - 393)) client_y=$((client_y - 345))
      else
        read -r client_x client_y w h < <("$SHOTCHECK" black "$tmp/where.png") || return 1
        [ "$w $h" = "632 453" ] || return 1
      fi
      ;;
    *)
      local wid info
      wid=$(window_of "$title") || return 1
      info=$(xwininfo -id "$wid" 2>/dev/null) || return 1
      client_x=$(echo "$info" | sed -n 's/.*Absolute upper-left X: *\([0-9-]*\).*/\1/p')
      client_y=$(echo "$info" | sed -n 's/.*Absolute upper-left Y: *\([0-9-]*\).*/\1/p')
      [ -n "$client_x" ] && [ -n "$client_y" ]
      ;;
  esac
}
client() { echo "$client_x $client_y 632 453"; }
# at X Y [W H]: a place (or rectangle) of the client area, on the screen
at() { echo $((client_x + $1)) $((client_y + $2)) "${@:3}"; }

# steady NAME [X Y W H]...: a screenshot of the client area as it stays (the
# same twice running, leaving out the rectangles given: what lives there)
steady() {
  local name=$1 end=$((SECONDS + 30))
  shift
  shot "$name"
  while :; do
    shot steady
    differ steady "$name" $(client) "$@" || return 0
    [ "$SECONDS" -lt "$end" ] || fail "the screen did not settle for the screenshot '$name'"
    mv "$tmp/steady.png" "$tmp/$name.png"
  done
}

# lives X Y W H [X Y W H]...: two screenshots 1 s apart differ in the first
# rectangle and nowhere else in the client area but in the others. A breath
# steps every 0.5 to 1.1 s and a blink comes every few seconds, so a pair may
# fall between two changes: pairs are taken until one differs, for 20 s.
lives() {
  local box="$1 $2 $3 $4" end=$((SECONDS + 20))
  shift 4
  while :; do
    shot life1
    sleep 1
    shot life2
    if differ life1 life2 $box; then
      local outside
      outside=$("$SHOTCHECK" diff "$tmp/life1.png" "$tmp/life2.png" $(client) $box "$@")
      [ "$outside" = none ] || fail "the screen changed outside the genie's box ($box), at $outside"
      return 0
    fi
    [ "$SECONDS" -lt "$end" ] || fail "the genie's picture did not change in 20 s of screenshot pairs 1 s apart"
  done
}

# The figure's bounds in its frame, as the character's own code gives them:
# from the stage, on no screen at all.
figure_bounds() {
  mkfifo "$tmp/bounds.in"
  exec 4<>"$tmp/bounds.in"
  QT_QPA_PLATFORM=offscreen "$STAGE" --commands <&4 >"$tmp/bounds.out" 2>"$tmp/bounds.log" &
  local stage=$!
  pids+=($stage)
  wait_for 30 "the stage to give the figure's bounds" grep -qs "^ready" "$tmp/bounds.out"
  echo quit >&4
  exec 4>&-
  read -r _ fx fy fw fh < <(grep "^ready" "$tmp/bounds.out") || fail "no figure bounds in: $(cat "$tmp/bounds.out")"
}

# check_figure DRAWN_X DRAWN_Y DRAWN_W DRAWN_H: the figure drawn where the
# frame at $frame_x,$frame_y puts its bounds: inside them, from their top to
# their foot, give or take the breath's two pixels, and across most of their
# width (they hold the arm at rest and waving, and the figure at rest leaves
# some pixels on either side).
check_figure() {
  local dx=$1 dy=$2 dw=$3 dh=$4 ex=$((frame_x + fx)) ey=$((frame_y + fy))
  echo "client area at $client_x,$client_y; figure drawn at $dx,$dy ${dw}x$dh; its box at $ex,$ey ${fw}x$fh"
  { [ "$dx" -ge $((ex - 1)) ] && [ "$dy" -ge $((ey - 1)) ] &&
    [ $((dx + dw)) -le $((ex + fw + 1)) ] && [ $((dy + dh)) -le $((ey + fh + 3)) ]; } ||
    fail "the figure is not inside its box"
  { [ $((dy + dh)) -ge $((ey + fh - 3)) ] && [ "$dy" -le $((ey + 3)) ] && [ "$dw" -ge $((fw * 3 / 4)) ]; } ||
    fail "the figure does not fill its box"
}

# ---- the game
# A scratch folder with a small test brain and the game's pictures and tune.
game=$tmp/game
mkdir "$game"
printf ' 3 \r\n 1            IS IT BIGGER THAN A LOAF OF BREAD?\r\n 2            CAT\r\n 3            SAND\r\n' \
  >"$game/Test.brn"
for f in office.gif hitch.mid; do
  [ ! -f "$BUILD/share/zarvo/game/$f" ] || cp "$BUILD/share/zarvo/game/$f" "$game/"
done
start_game() {
  (cd "$game" && exec "$ZARVO") 2>"$tmp/zarvo.err" &
  zarvo=$!
  pids+=($zarvo)
  title=$GAME_TITLE
  wait_for 30 "the game's main window" client_area
}

# The game screen, in the client area: the pictures the game shows over the
# office, and the controls it draws; the balloon keeps clear of both.
HAT=(272 72 190 136) FACE=(245 229 122 183)
YES=(144 400 57 57) NO=(80 400 57 57) LIST=(312 120 105 41) WORD=(288 144 153 13)
controls() { echo $(at "${YES[@]}") $(at "${NO[@]}") $(at "${LIST[@]}") $(at "${WORD[@]}"); }
click_at() { xdotool mousemove $(at "$1" "$2") click 1 || fail "xdotool could not click at $1,$2 of the client area"; }
# Yes's caption is black when enabled, grey when not.
yes_enabled() {
  shot yes
  [ "$(count yes $(at $((YES[0] + 15)) $((YES[1] + 20)) 27 17) 000000 69)" -gt 3 ]
}
# The brain list: white, with a name in its first row (in red, or on the
# highlight when the list has the focus).
list_shown() {
  shot list
  [ "$(count list $(at $((LIST[0] + 4)) $((LIST[1] + 4)) 90 30) ffffff 15)" -gt 500 ] &&
    [ "$(count list $(at $((LIST[0] + 4)) $((LIST[1] + 4)) 90 12) ffffff 15)" -lt $((90 * 12 - 10)) ]
}

# office_under NAME: $tmp/NAME-office.png, the screenshot with the game
# window's client area as the game draws it under the genie, its balloon and
# the controls: the office picture, and the hat and the face pictures where
# the screenshot shows them (most of their pixels: the balloon or the genie
# may cover some).
office_under() {
  local name=$1 layers=("$OFFICE" -geometry "+$client_x+$client_y" -composite) picture
  for picture in HAT FACE; do
    local -n r=$picture
    local file=$PICTURES/${picture,,}.gif
    convert "$tmp/$name.png" "$file" -geometry "+$((client_x + r[0]))+$((client_y + r[1]))" -composite \
      "$tmp/with-picture.png" || fail "could not lay $file on the screenshot $name"
    if [ "$("$SHOTCHECK" differing "$tmp/with-picture.png" "$tmp/$name.png" $(at "${r[@]}"))" -lt \
      $((r[2] * r[3] / 2)) ]; then
      layers+=("$file" -geometry "+$((client_x + r[0]))+$((client_y + r[1]))" -composite)
    fi
  done
  convert "$tmp/$name.png" "${layers[@]}" "$tmp/$name-office.png" ||
    fail "could not lay the office picture on the screenshot $name"
}

# steady_for SECONDS NAME [X Y W H]...: a screenshot of the client area once
# it has stayed the same for SECONDS (leaving out the rectangles given: what
# lives there). The balloon shows a line word by word as it is heard, and
# the voice may run behind the game's talk ticks, so a line is whole only
# once the balloon has stopped changing for longer than a word takes.
now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }
steady_for() {
  local hold=$(($1 * 1000)) name=$2 end=$((SECONDS + 60)) since
  shift 2
  shot "$name"
  since=$(now_ms)
  while [ $(($(now_ms) - since)) -lt "$hold" ]; do
    [ "$SECONDS" -lt "$end" ] || fail "the screen did not stay the same for the screenshot '$name' in 60 s"
    sleep 0.2
    shot steady
    if differ steady "$name" $(client) "$@"; then
      mv "$tmp/steady.png" "$tmp/$name.png"
      since=$(now_ms)
    fi
  done
}

# play_to_question: the name, the door, the test brain, Yes to the prompt;
# returns once Yes is enabled again (the question's talk ticks are over).
play_to_question() {
  xdotool type --delay 60 bob || fail "xdotool could not type the name"
  click_at 412 376  # the door
  wait_for 30 "the brain list" list_shown
  click_at 340 127  # the first brain: Test.brn
  wait_for 30 "Yes to be enabled for the prompt" yes_enabled
  click_at $((YES[0] + 28)) $((YES[1] + 28))
  # Yes is locked while the question is said, then let go.
  locked() { ! yes_enabled; }
  wait_for 10 "Yes to be locked after the answer" locked
  wait_for 30 "Yes to be enabled for the question" yes_enabled
}

frame_x=0 frame_y=0 balloon=""
# check_game_screen: the genie's place, its balloon, and nothing round them,
# on the game screen as it stands.
check_game_screen() {
  frame_x=$((client_x + 249)) frame_y=$((client_y + 130))
  local frame="$frame_x $frame_y 260 240" figure="$((frame_x + fx - 2)) $((frame_y + fy - 2)) $((fw + 4)) $((fh + 6))"
  # The whole question in the balloon: the screen but for the figure stays for 3 s.
  steady_for 3 speaking $figure
  [ -z "$KEEP" ] || cp "$tmp/speaking.png" "$KEEP"
  office_under speaking
  # The balloon: what is not the game's pictures outside the figure and the controls.
  balloon=$("$SHOTCHECK" diff "$tmp/speaking-office.png" "$tmp/speaking.png" $(client) $figure $(controls))
  [ "$balloon" != none ] || fail "no balloon on the game screen"
  echo "balloon at $balloon"
  # The figure: what is not the game's pictures in its frame, but for the balloon.
  local drawn
  drawn=$("$SHOTCHECK" diff "$tmp/speaking-office.png" "$tmp/speaking.png" $frame $balloon)
  [ "$drawn" != none ] || fail "no genie in its frame at $frame"
  check_figure $drawn
  # Nothing round the genie or its balloon. The game cannot hide the genie,
  # but it draws every pixel of its client area that no control covers from
  # its own pictures (the office, and the hat and the face when shown): the
  # ring must hold exactly those pictures wherever no control is (a shadow
  # or a frame would darken or cover them). The genie's frame is see-through
  # where the figure is not, so its ring is taken round the frame.
  "$SHOTCHECK" ring "$tmp/speaking-office.png" "$tmp/speaking.png" $frame 12 $balloon $(controls) >"$tmp/ring" ||
    fail "$(cat "$tmp/ring") pixels round the genie's frame ($frame) are not the game's own pictures"
  "$SHOTCHECK" ring "$tmp/speaking-office.png" "$tmp/speaking.png" $balloon 12 $figure $(controls) >"$tmp/ring" ||
    fail "$(cat "$tmp/ring") pixels round the balloon ($balloon) are not the game's own pictures"
  # The balloon leaves the answers, the word box and the list in view.
  local c bx by bw bh
  read -r bx by bw bh <<<"$balloon"
  for c in YES NO LIST WORD; do
    local -n r=$c
    local rx=$((client_x + r[0])) ry=$((client_y + r[1]))
    { [ $((bx + bw)) -le "$rx" ] || [ $((rx + r[2])) -le "$bx" ] || [ $((by + bh)) -le "$ry" ] ||
      [ $((ry + r[3])) -le "$by" ]; } || fail "the balloon ($balloon) covers $c (${r[*]} in the client area)"
  done
  lives $frame
}

# ---- the stand-in stage, for Wayland itself
stage_checks() {
  title="stand-in game window"
  : >"$tmp/stage.out"
  mkfifo "$tmp/commands"
  exec 3<>"$tmp/commands"
  "$STAGE" --commands <&3 >"$tmp/stage.out" 2>"$tmp/stage.log" &
  local stage=$!
  pids+=($stage)
  answers() { grep -c "^$1" "$tmp/stage.out" || true; }
  answered() { [ "$(answers "$1")" -gt "$2" ]; }  # answered ANSWER COUNT: more than COUNT times
  ask() {  # ask COMMAND ANSWER: sends the command, waits for one more answer
    local before
    before=$(answers "$2")
    echo "$1" >&3
    wait_for 30 "the stage to answer '$1' with '$2'" answered "$2" "$before"
  }
  wait_for 60 "the genie's entrance to end" grep -q "^ready" "$tmp/stage.out"
  wait_for 30 "the stand-in window's client area" client_area
  frame_x=$((client_x + 249)) frame_y=$((client_y + 130))

  # 1. The place: where the genie's picture differs from the genie hidden.
  genie_drawn() {
    shot shown
    differ hidden shown $(client)
  }
  ask hide hidden
  steady hidden
  ask show shown
  wait_for 30 "the genie to be drawn again" genie_drawn
  local drawn
  drawn=$("$SHOTCHECK" diff "$tmp/hidden.png" "$tmp/shown.png" $(client))
  check_figure $drawn

  # 2. The idle life.
  lives $frame_x $frame_y 260 240

  # On XWayland, moved: weston's X window manager keeps X windows where it
  # put them and ignores a client's request to move one, so the place stands
  # checked where the window opened, unless it did move.
  if [ "$desktop" = xwayland ]; then
    local before="$client_x $client_y" wid
    wid=$(window_of "$title") || fail "no window named '$title'"
    xdotool windowmove "$wid" 200 150 || fail "xdotool windowmove failed"
    moved() { client_area && [ "$client_x $client_y" != "$before" ]; }
    local end=$((SECONDS + 5))
    until moved || [ "$SECONDS" -ge "$end" ]; do sleep 0.1; done
    if [ "$client_x $client_y" = "$before" ]; then
      echo "weston's X window manager ignored xdotool windowmove: the window stays at $before"
    else
      frame_x=$((client_x + 249)) frame_y=$((client_y + 130))
      ask hide hidden
      steady hidden
      ask show shown
      wait_for 30 "the genie to be drawn again" genie_drawn
      check_figure $("$SHOTCHECK" diff "$tmp/hidden.png" "$tmp/shown.png" $(client))
    fi
  fi

  # 3. Nothing round the genie or its balloon: a ring 12 pixels wide round
  # each box is the same as with the genie hidden.
  ask "say Is it bigger than a loaf of bread?" said
  read -r _ bx by bw bh < <(grep "^said" "$tmp/stage.out" | tail -1) || fail "no balloon in: $(cat "$tmp/stage.out")"
  steady speaking $frame_x $frame_y 260 240
  ask hide hidden
  steady quiet
  local balloon genie
  balloon="$((client_x + bx)) $((client_y + by)) $bw $bh"
  genie="$frame_x $frame_y 260 240"
  differ quiet speaking $balloon || fail "no balloon drawn at $balloon"
  "$SHOTCHECK" ring "$tmp/quiet.png" "$tmp/speaking.png" $genie 12 $balloon >"$tmp/ring" ||
    fail "$(cat "$tmp/ring") pixels round the genie's box ($genie) differ with the genie hidden"
  "$SHOTCHECK" ring "$tmp/quiet.png" "$tmp/speaking.png" $balloon 12 $genie >"$tmp/ring" ||
    fail "$(cat "$tmp/ring") pixels round the balloon's box ($balloon) differ with the genie hidden"
  echo quit >&3 2>/dev/null || true
  wait_for 10 "the stage to quit" sh -c "! kill -0 $stage 2>/dev/null"
  echo "the stand-in stage: the genie in place, alive, and nothing drawn round it or its balloon"
}

figure_bounds
if [ "$desktop" = weston ] || [ "$desktop" = xwayland ]; then
  stage_checks
  # The game's opening screen: the genie stands in the client area's bottom
  # right corner (its frame at 372,213) until the door is gone through.
  start_game
  frame_x=$((client_x + 372)) frame_y=$((client_y + 213))
  # The entrance over: its frame's picture settles but for the breath.
  steady opening $((frame_x + fx - 2)) $((frame_y + fy - 2)) $((fw + 4)) $((fh + 6))
  # Its figure: what differs from the same corner before the genie came is
  # not known here, so the figure is found by its life: every change between
  # two screenshots lies in its box, but for the name box's text cursor,
  # which blinks where the window has the keyboard.
  lives $frame_x $frame_y 260 240 $(at 88 376 81 19)
  [ -z "$KEEP" ] || cp "$tmp/life2.png" "$KEEP"  # the entrance's smoke long gone
  drawn=$("$SHOTCHECK" diff "$tmp/life1.png" "$tmp/life2.png" $(client) $(at 88 376 81 19))
  echo "the genie's picture changed at $drawn"
  # Inside the genie's own box: its breath and its smoke's drift reach past
  # the figure's still outline, so the box, not the outline, is the bound.
  check_inside() {
    read -r dx dy dw dh <<<"$drawn"
    [ "$dx" -ge "$frame_x" ] && [ "$dy" -ge "$frame_y" ] &&
      [ $((dx + dw)) -le $((frame_x + 260)) ] && [ $((dy + dh)) -le $((frame_y + 240)) ]
  }
  check_inside || fail "the genie's picture changed outside its box on the opening screen"
  echo "desktop_e2e ($desktop): the game's opening screen with the genie in its corner, alive"
else
  start_game
  play_to_question
  check_game_screen
  # Moved with the window.
  before="$client_x $client_y"
  wid=$(window_of "$GAME_TITLE") || fail "no window named '$GAME_TITLE'"
  xdotool windowmove "$wid" 200 150 || fail "xdotool windowmove failed"
  moved() { client_area && [ "$client_x $client_y" != "$before" ]; }
  wait_for 15 "the window to move from $before" moved
  check_game_screen
  echo "desktop_e2e ($desktop): the genie in place in the game, alive, and nothing drawn round it or its balloon"
fi
