#!/usr/bin/env bash
# Copyright (C) 2026 The Zarvo developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Gaps in the voice on a busy machine. A sound server of our own with a null
# sink; while two busy loops hold two processors, bench_speech_gaps speaks the
# lines of one game through SDL into that sink and the sink's monitor is
# recorded. The same lines rendered by the mixer itself are the reference.
# One game with the loops in this session, one with the loops in a session of
# their own (see one_game below).
#   bash platform/bench/speech_gaps.sh BUILD_DIR [BUSY_LOOPS]
# Prints the gap counts. Exits non-zero only when the set-up is broken (no
# sound server, nothing recorded), never because gaps were found.
# SPEECH_GAPS_KEEP=1 keeps the recordings (the folder is printed).
set -euo pipefail

build=${1:?usage: speech_gaps.sh BUILD_DIR [BUSY_LOOPS]}
loops=${2:-2}
bench=$build/bin/bench_speech_gaps
fail() { echo "speech_gaps: $*" >&2; exit 1; }

[ -x "$bench" ] || fail "no $bench (configure with -DZARVO_BENCH=ON)"
for tool in pulseaudio parecord pactl; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh installs it)"
done

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [ -n "${SPEECH_GAPS_KEEP:-}" ]; then echo "speech_gaps: recordings kept in $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

# The server runs as whoever runs this, with its files in $work; root gets a
# warning and no system mode, which is what we want here.
mkdir -p "$work/run"
export HOME=$work PULSE_RUNTIME_PATH=$work/run XDG_RUNTIME_DIR=$work/run
export PULSE_SERVER=unix:$work/run/native
sink=zarvo_gaps
# The server runs as on a desktop: in a session of its own (not the game's,
# whose busy loops would starve it; its stream would run dry whatever the game
# did) and with real-time scheduling where the system grants it.
setsid pulseaudio --realtime=yes --high-priority=yes --daemonize=no --exit-idle-time=-1 -n --disallow-exit \
  --use-pid-file=no --log-target=stderr \
  -L "module-null-sink sink_name=$sink format=s16le rate=44100 channels=2" \
  -L "module-native-protocol-unix auth-anonymous=1 socket=$work/run/native" 2>"$work/pulseaudio.log" &
pids+=($!)
for _ in $(seq 100); do
  pactl info >/dev/null 2>&1 && break
  sleep 0.1
done
pactl info >/dev/null 2>&1 || { cat "$work/pulseaudio.log" >&2; fail "the sound server did not start"; }
pactl set-default-sink "$sink" || fail "could not make $sink the default sink"

# The recorder must keep up under the same load, or what it drops shows as
# gaps of its own: it runs at a raised priority where that is allowed.
recorder_nice=()
if nice -n -15 true 2>/dev/null; then
  recorder_nice=(nice -n -15)
else
  echo "speech_gaps: the recorder runs at normal priority; under load it may drop samples, counted as gaps" >&2
fi
QT_QPA_PLATFORM=offscreen "$bench" reference "$work/reference.raw" || fail "rendering the reference failed"

# One game under load. The busy loops run in the game's session or in one of
# their own: with the scheduler's automatic grouping by session, loops in the
# game's own session take their share of the CPU from the game's group, which
# no priority within the group wins back; loops of another session stand for
# other programs.
one_game() {  # name, setsid or nothing
  local name=$1 how=${2:-} recorder status=0
  local busy=()
  "${recorder_nice[@]}" parecord --device="$sink.monitor" --format=s16le --rate=44100 --channels=2 \
    --raw "$work/$name.raw" &
  recorder=$!
  pids+=("$recorder")
  sleep 0.5
  for _ in $(seq "$loops"); do
    $how sh -c 'while :; do :; done' &
    busy+=($!)
    pids+=($!)
  done
  echo "== speech_gaps: $loops busy loop(s) in $name; load: $(uptime)"
  SDL_AUDIODRIVER=pulseaudio QT_QPA_PLATFORM=offscreen "$bench" play || status=$?
  for pid in "${busy[@]}"; do kill "$pid" || fail "busy loop $pid had ended early"; done
  sleep 0.3
  kill -INT "$recorder"
  wait "$recorder" 2>/dev/null || true
  [ "$status" -eq 0 ] || fail "bench_speech_gaps play failed (status $status; no sound device?)"
  [ -s "$work/$name.raw" ] || fail "nothing was recorded from $sink.monitor"
  "$bench" compare "$work/$name.raw" "$work/reference.raw" || fail "comparing the recordings failed"
}
command -v setsid >/dev/null || fail "setsid is missing (util-linux)"
one_game the-same-session
one_game a-session-of-their-own setsid
