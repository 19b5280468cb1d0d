#!/usr/bin/env bash
# Copyright (C) 2026 The Zarvo developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The fuzzer's pace at the end of a run: `bash run.sh fuzz SECONDS` with every
# line of its output stamped with the time it came, then the inputs a second
# over the last WINDOW seconds, from the execution counts of two status lines
# and their times (libFuzzer's own exec/s is an average since the start).
#   bash knowledge/fuzz/pace.sh [SECONDS [WINDOW]]     (default 600 and 60)
# A benchmark: it reports the rate, the corpus and the memory, and fails only
# when the run itself does.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-600}
window=${2:-60}
log=$(mktemp)
trap 'rm -f "$log"' EXIT

echo "pace: fuzzing for $seconds s; load before: $(uptime)"
status=0
bash run.sh fuzz "$seconds" 2>&1 | while IFS= read -r line; do printf '%s %s\n' "$EPOCHREALTIME" "$line"; done >"$log" ||
  status=$?
echo "pace: load after: $(uptime)"
[ "$status" -eq 0 ] || { tail -n 30 "$log" >&2; echo "pace: the fuzz run failed (status $status)" >&2; exit 1; }

# Status lines: "#<runs> <event> cov: ... corp: <n>/<size> ... exec/s: ... rss: <n>Mb";
# the last line: "Done <runs> runs in <s> second(s)".
awk -v window="$window" '
  $2 ~ /^#[0-9]+$/ { k++; T[k] = $1; N[k] = substr($2, 2) + 0; line[k] = $0 }
  $2 == "Done" { k++; T[k] = $1; N[k] = $3 + 0; line[k] = $0 }
  END {
    if (k < 2) { print "pace: fewer than two status lines" > "/dev/stderr"; exit 1 }
    first = 1
    for (i = 1; i < k; i++) if (T[i] <= T[k] - window) first = i
    span = T[k] - T[first]
    printf "pace: %d runs in the last %.1f s (status lines at %.1f s and %.1f s of %.1f s): %.0f inputs/s\n",
      N[k] - N[first], span, T[first] - T[1], T[k] - T[1], T[k] - T[1], (N[k] - N[first]) / span
    for (i = k; i >= 1; i--) if (line[i] ~ /rss:/) { sub(/^[^ ]+ /, "", line[i]); print "pace: last status: " line[i]; break }
  }' "$log"
