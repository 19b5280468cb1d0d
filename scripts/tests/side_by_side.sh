#!/usr/bin/env bash
# Copyright (C) 2026 The Zarvo developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs test programs at the same time, each with its output in a file of its own,
# and fails when one of them fails, printing that one's output. For programs that
# spend their time waiting on the real clock (timers, audio at real-time pace):
# side by side they take as long as the slowest, not the sum.
#   side_by_side.sh PROGRAM...
set -u
out=$(mktemp -d "${TMPDIR:-/tmp}/zarvo-side-XXXXXX")
trap 'rm -rf "$out"' EXIT
pids=()
for program in "$@"; do
  "$program" >"$out/$(basename "$program").log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!pids[@]}"; do
  name=$(basename "${@:i+1:1}")
  if wait "${pids[$i]}"; then
    echo "passed: $name"
  else
    status=$?
    echo "FAILED: $name (exit status $status)"
    cat "$out/$name.log"
    failed=1
  fi
done
exit "$failed"
