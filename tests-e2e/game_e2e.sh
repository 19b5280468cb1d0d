#!/usr/bin/env bash
# Copyright (C) 2026 The Zarvo developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The game end to end on a real X display of its own (Xvfb, no window manager),
# driven by xdotool at the places the windows give their controls:
#   1. a whole game in a fresh working folder: the opening text ending clear
#      of the window's right edge, the name typed, the door
#      clicked, a brain chosen, Yes and No double-clicked (each one answer),
#      the guess lost, a word and
#      a question typed, the answer given; the brain file must then hold the
#      lesson byte for byte; the exit area ends the program; the same game
#      again under a file-size limit, where the save fails and the game goes on;
#   2. the program again with the character file missing: the check window
#      shows the instructions, the main window never comes, and closing the
#      check window ends the program;
#   3. closing the main window during the greeting ends the program.
#
#   game_e2e.sh ZARVO XHELPER [SHOTS_DIR]
# With SHOTS_DIR, screenshots of the screens are written there.
set -euo pipefail
ZARVO=$(readlink -f "$1")
XHELPER=$(readlink -f "$2")
SHOTS=${3:+$(mkdir -p "$3" && readlink -f "$3")}
SHARE=$(dirname "$ZARVO")/../share/zarvo

source "$(dirname "$0")/display.sh"
make_scratch

fail() {
  trap - ERR
  echo "FAIL: $*" >&2
  display_report "$tmp"/zarvo-*.err
  [ -z "${zarvo:-}" ] || process_report "$zarvo"
  [ -z "${SHOTS:-}" ] || import -window root "$SHOTS/failure.png" 2>/dev/null || true
  exit 1
}
step() { echo "-- $*"; }

# ---- a display of our own
start_display "$tmp" || fail "no display"

# ---- reading the screen
# (pixels and count_red come with display.sh, as does wait_for)
count_dark() { pixels "$@" | awk '$1 < 70 && $2 < 70 && $3 < 70' | wc -l; }
count_light_green() { pixels "$@" | awk '$1 > 100 && $1 < 160 && $2 > 230 && $3 > 100 && $3 < 160' | wc -l; }
box_empty() { [ "$(count_red $(at 288 144) 153 13)" -eq 0 ]; }
count_white() { pixels "$@" | awk '$1 > 240 && $2 > 240 && $3 > 240' | wc -l; }
# Pixels that are not the black ground: text, even at its faint edges.
count_lit() { pixels "$@" | awk '$1 > 30 || $2 > 30 || $3 > 30' | wc -l; }

# The main window's client area lies at 71, 90 on the screen; every place
# below is the control's own (in pixels) from there.
X0=71 Y0=90
at() { echo $((X0 + $1)) $((Y0 + $2)); }
click_at() { xdotool mousemove $(at "$1" "$2") click 1; }
# A double click, its two clicks MS apart: one answer, not two.
double_click_at() { xdotool mousemove $(at "$1" "$2") click --repeat 2 --delay "$3" 1; }

# The answer buttons: their captions are black when enabled, grey when not.
YES=(144 400) NO=(80 400)
caption_dark() { count_dark $(at $(($1 + 15)) $(($2 + 20))) 27 17; }
enabled() { [ "$(caption_dark "$@")" -gt 3 ]; }
disabled() { [ "$(caption_dark "$@")" -eq 0 ]; }
# After an answer the talk ticks lock the buttons, then let them go.
answer() {  # NAME X Y
  local name=$1 x=$2 y=$3
  wait_for 3 "$name to be locked while Zarvo talks" disabled "$x" "$y"
  wait_for 15 "$name to be enabled again" enabled "$x" "$y"
}
shot() { [ -z "${SHOTS:-}" ] || import -window root "$SHOTS/$1"; }
# (window_of and has_window come with display.sh)
no_window() { ! has_window "$1"; }
# at_least N COUNTER ARGS...: the counter counts N or more (run anew each time).
at_least() { local n=$1; shift; [ "$("$@")" -ge "$n" ]; }

# play_lesson FOLDER [LIMITED]: starts the game in FOLDER (with LIMITED, it is
# then put under a file-size limit of 0) and plays one lost game to its end: the name, the
# door, the first brain, Yes to the prompt, No to the question, No to the
# guess ROCK, the word SAND and the question IS IT FINE, Yes. The game is left
# running, its pid in $zarvo.
play_lesson() {
  local folder=$1 limited=${2:-}
  run_game "$folder"
  wait_for 20 "the main window" has_window 'DR. ZARVO'
  # The limit comes once the game runs, as a full disk would: no file may grow.
  [ -z "$limited" ] || prlimit --pid "$zarvo" --fsize=0:0 || fail "no file-size limit"
  local main geometry
  main=$(window_of 'DR. ZARVO') || fail "the main window went again"
  geometry=$(xdotool getwindowgeometry "$main") || fail "no geometry of the main window $main"
  grep -q "Position: 71,90" <<<"$geometry" || fail "main window not at 71,90: $geometry"
  grep -q "Geometry: 632x453" <<<"$geometry" || fail "main window not 632x453: $geometry"
  # The main window's first activation closes the check window: on a busy
  # machine a moment after the main window has come.
  wait_for 10 "the check window to close" no_window '^Verifying$'
  # The opening text: line 2 in red; the name box has the focus.
  wait_for 10 "the opening text" at_least 30 count_red $(at 40 15) 200 9
  # The long lines of the opening text end well inside the window: above the
  # house (which starts 96 px down) its last 20 columns hold no letter, while
  # the columns before them do.
  [ "$(count_lit $(at 400 0) 212 96)" -gt 50 ] || fail "no opening text in columns 400 to 611"
  local cut
  cut=$(count_lit $(at 612 0) 20 96)
  [ "$cut" -eq 0 ] || fail "$cut text pixels in the last 20 columns above the house"
  [ -z "${SHOTS:-}" ] || sleep 2.5  # the genie's entrance
  shot opening.png

  xdotool type --delay 60 bob
  click_at 412 376  # the door
  wait_for 10 "the brain list" at_least 500 count_white $(at 316 124) 90 30
  # The first brain: its name in red, or on the highlight that the list's focus brings.
  [ "$(pixels $(at 316 124) 90 12 | awk '$1 < 240 || $2 < 240 || $3 < 240' | wc -l)" -gt 10 ] || fail "no brain listed"

  # For the pictures, the greeting is let to end first, so that the game's own
  # lines are in the balloon when it is taken.
  [ -z "${SHOTS:-}" ] || sleep 9
  click_at 340 127  # the first brain: Test.brn
  # The first two answers are double clicks, 50 ms apart (the step has run,
  # the buttons not yet locked) and 5 ms apart (before the step runs): each
  # is one answer, or the game would walk past DOG or ROCK and the lesson
  # below would go elsewhere.
  answer "Yes (the prompt)" "${YES[@]}"
  double_click_at $((YES[0] + 28)) $((YES[1] + 28)) 50
  answer "No (IS IT AN ANIMAL?)" "${NO[@]}"
  double_click_at $((NO[0] + 28)) $((NO[1] + 28)) 5
  if [ -n "${SHOTS:-}" ]; then  # the guess, spoken, taken while the face is up
    sleep 3
    for _ in $(seq 20); do
      shot game.png
      [ "$(convert "$SHOTS/game.png" -crop 122x183+$((X0 + 245))+$((Y0 + 229)) +repage -depth 8 txt:- |
        sed -n 's/^[0-9]*,[0-9]*: *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p' |
        awk '$1 > 200 && $2 > 120 && $2 < 200 && $3 > 90 && $3 < 170' | wc -l)" -gt 500 ] && break
      sleep 0.05
    done
    # The lock may have come and gone meanwhile.
    wait_for 15 "No to be enabled again" enabled "${NO[@]}"
  else
    answer "No (the guess ROCK)" "${NO[@]}"
  fi
  click_at $((NO[0] + 28)) $((NO[1] + 28))  # wrong: Zarvo lost

  # The step that shows the word box gives it the focus too (its text is red). Each Enter is
  # followed by a step that empties the box: the next line is typed only then.
  wait_for 10 "the word box" at_least 200 count_light_green $(at 288 144) 153 13
  xdotool type --delay 60 sand
  wait_for 5 "the word in the box" at_least 1 count_red $(at 288 144) 153 13
  xdotool key Return
  wait_for 5 "the word box to be emptied" box_empty
  xdotool type --delay 60 "is it fine"
  wait_for 5 "the question in the box" at_least 1 count_red $(at 288 144) 153 13
  xdotool key Return
  answer "Yes (does the question describe SAND?)" "${YES[@]}"
  click_at $((YES[0] + 28)) $((YES[1] + 28))
}

the_brain=' 3 \r\n 1            IS IT AN ANIMAL?\r\n 2            ROCK\r\n 3            DOG\r\n'
for f in office.gif hitch.mid; do [ -f "$SHARE/game/$f" ] && cp "$SHARE/game/$f" "$tmp/"; done
new_folder() {  # NAME: a fresh working folder with the test brain
  mkdir -p "$tmp/$1"
  printf "$the_brain" >"$tmp/$1/Test.brn"
  for f in office.gif hitch.mid; do [ -f "$tmp/$f" ] && cp "$tmp/$f" "$tmp/$1/"; done
  echo "$tmp/$1"
}

# ---- 1. a whole game
step "a game in a fresh working folder"
game=$(new_folder game)
printf ' 5 \r\n 1            IS IT AN ANIMAL?\r\n 2            IS IT FINE?\r\n 3            DOG\r\n 4            ROCK\r\n 5            SAND\r\n' >"$tmp/expected.brn"
play_lesson "$game"
wait_for 10 "the lesson in Test.brn" cmp -s "$game/Test.brn" "$tmp/expected.brn"
wait_for 10 "the brain list again" at_least 500 count_white $(at 316 124) 90 30
alive "$zarvo" || fail "the game ended early"
click_at 130 180  # the exit area
wait_for 3 "the program to end at the exit area" gone "$zarvo"

# ---- 1b. the same game where no file may grow: the save fails, the game goes on
step "a lesson that cannot be saved"
full=$(new_folder full)
play_lesson "$full" limited
wait_for 10 "the brain list after the failed save" at_least 500 count_white $(at 316 124) 90 30
alive "$zarvo" || fail "a failed save ended the game"
[ "$(cat "$full/Test.brn")" = "$(printf "$the_brain")" ] || fail "the brain file changed although it could not be written"
click_at 130 180
wait_for 3 "the program to end at the exit area" gone "$zarvo"

# ---- 2. the character file missing
step "the character file missing"
mkdir -p "$tmp/prefix/bin" "$tmp/game2"
cp "$ZARVO" "$tmp/prefix/bin/zarvo"
run_game "$tmp/game2" "$tmp/prefix/bin/zarvo"
wait_for 20 "the check window" has_window '^Verifying$'
# The last line of the instructions (line 17) is printed; no main window.
wait_for 10 "the instructions" at_least 100 count_dark $(at 0 272) 500 17
sleep 1
! has_window 'DR. ZARVO' || fail "the main window opened without the character"
alive "$zarvo" || fail "the program ended with the instructions up"
shot instructions.png
"$XHELPER" close Verifying || fail "no check window to close"
wait_for 5 "the program to end with its last window" gone "$zarvo"

# ---- 3. the main window's close box
step "closing the main window while Zarvo talks"
game3=$(new_folder game3)
run_game "$game3"
wait_for 20 "the main window" has_window 'DR. ZARVO'
xdotool type --delay 60 x
click_at 412 376
wait_for 10 "the brain list" at_least 500 count_white $(at 316 124) 90 30
"$XHELPER" close "   DR. ZARVO" || fail "no main window to close"
wait_for 5 "the program to end with its window" gone "$zarvo"

echo "PASS"
