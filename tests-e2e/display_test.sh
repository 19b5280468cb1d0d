#!/usr/bin/env bash
# Copyright (C) 2026 The Zarvo developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The end-to-end scripts' X display takes every connection, also one made
# while another client is leaving: two loops of short-lived clients (as the
# scripts' xdotool and import calls are) connect and leave at once, and not one
# connection may be refused. A server that resets itself when its last client
# leaves refused about 2 % of them.
#
#   display_test.sh [CONNECTIONS_PER_LOOP]   (default 150)
set -euo pipefail
N=${1:-150}
source "$(dirname "$0")/display.sh"
make_scratch
start_display "$tmp" || exit 1

loop() {  # NAME: N connections one after another; failures counted in $tmp/NAME
  local failed=0
  for _ in $(seq "$N"); do
    xdpyinfo >/dev/null 2>>"$tmp/$1.err" || failed=$((failed + 1))
  done
  echo "$failed" >"$tmp/$1"
}
loop a & a=$!
loop b & b=$!
wait "$a" "$b"
failed=$(($(cat "$tmp/a") + $(cat "$tmp/b")))
if [ "$failed" -ne 0 ]; then
  echo "FAIL: $failed of $((2 * N)) connections were refused" >&2
  sort -u "$tmp/a.err" "$tmp/b.err" | head -n 3 | sed 's/^/  client: /' >&2
  display_report
  exit 1
fi
echo "PASS: $((2 * N)) connections, none refused"
