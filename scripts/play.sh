#!/usr/bin/env bash
# Copyright (C) 2026 The Zarvo developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Starts the built game in a working folder of its own (seeded once, never
# overwritten, so what the brains learn survives a rebuild).
set -euo pipefail
BUILD=$(cd "$1" && pwd); GAME=$2
mkdir -p "$GAME"
for f in "$BUILD"/share/zarvo/game/*; do
  [ -e "$f" ] || continue
  name=$(basename "$f")
  if [ ! -e "$GAME/$name" ]; then
    cp -p "$f" "$GAME/$name"
    chmod u+w "$GAME/$name"
  fi
done
if [ ! -x "$BUILD/bin/zarvo" ]; then
  echo "The game window is not built yet; brains are in $GAME." >&2
  exit 1
fi
cd "$GAME"
exec "$BUILD/bin/zarvo"
