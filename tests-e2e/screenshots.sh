#!/usr/bin/env bash
# Copyright (C) 2026 The Zarvo developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Takes the screenshots in docs/screenshots from the built game on Xvfb:
#   check.png         the start-up check window while it checks
#   opening.png       the opening screen (house, opening text, name box, the genie beside)
#   game.png          the game screen with the genie saying its guess
#   instructions.png  the check window when the character file is missing
#
#   tests-e2e/screenshots.sh [BUILD_DIR]      (default: build)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(readlink -f "${1:-$ROOT/build}")
OUT=$ROOT/docs/screenshots
raw=$(mktemp -d)
trap 'rm -rf "$raw"' EXIT
mkdir -p "$OUT"

# The game's own screens, taken along a whole game.
bash "$ROOT/tests-e2e/game_e2e.sh" "$BUILD/bin/zarvo" "$BUILD/bin/xhelper" "$raw"

# The check window holds "Verifying" only while the main window is made: a
# stage program keeps it there long enough.
xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" bash -c '
  "$1" 6 & sleep 2; import -window root "$2/check.png"; wait' _ "$BUILD/bin/stage_check" "$raw" 2>/dev/null

window="632x453+71+90"  # the window, the genie and its balloon inside it
convert "$raw/check.png" -crop "$window" +repage "$OUT/check.png"
convert "$raw/instructions.png" -crop "$window" +repage "$OUT/instructions.png"
convert "$raw/opening.png" -crop "$window" +repage "$OUT/opening.png"
convert "$raw/game.png" -crop "$window" +repage "$OUT/game.png"
ls -l "$OUT"
