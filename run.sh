#!/usr/bin/env bash
# Copyright (C) 2026 The Zarvo developers
# SPDX-License-Identifier: GPL-3.0-or-later

# One entry for newcomers and CI.
#   bash run.sh play    set up, build, and start the game in ./play
#   bash run.sh test    set up, build, and run every test
#   bash run.sh sanitize   logic tests under AddressSanitizer + UBSan (build-asan/)
#   bash run.sh fuzz [SECONDS]   fuzz the brain reader with libFuzzer (build-fuzz/)
#   bash run.sh bench   run the benchmarks and print their ratios
#   bash run.sh package   build the Debian package ./zarvo_VERSION_ARCH.deb (build-pkg/)
#   bash run.sh package-test   build it, then install, start and remove it in a fresh
#                              Debian 12 root (needs root and the network; a few minutes)
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)
JOBS=$(nproc 2>/dev/null || echo 2)

# ZARVO_WERROR=ON in the environment (as .ci/run sets it) makes every compiler
# warning an error.
WERROR=-DZARVO_WERROR=${ZARVO_WERROR:-OFF}

configure_and_build() {  # dir, extra cmake args...
  local dir=$1; shift
  cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$WERROR" "$@" >/dev/null
  cmake --build "$dir" -j "$JOBS"
}

# has_desktop: a display the game can open its windows on, as far as can be
# told before anything is installed: QT_QPA_PLATFORM chosen by the player, a
# Wayland socket, or an X display (a local one only when its socket is there).
has_desktop() {
  [ -n "${QT_QPA_PLATFORM:-}" ] && return 0
  if [ -n "${WAYLAND_DISPLAY:-}" ]; then
    case "$WAYLAND_DISPLAY" in
      /*) [ -S "$WAYLAND_DISPLAY" ] && return 0 ;;
      *) [ -S "${XDG_RUNTIME_DIR:-/nonexistent}/$WAYLAND_DISPLAY" ] && return 0 ;;
    esac
  fi
  [ -n "${DISPLAY:-}" ] || return 1
  case "$DISPLAY" in
    :* | unix:*)
      local n=${DISPLAY#*:}
      n=${n%%.*}
      [ -S "/tmp/.X11-unix/X$n" ] ;;
    *) return 0 ;;  # a display elsewhere (ssh -X): the game itself will tell
  esac
}

cmd=${1:-}
case "$cmd" in
  play)
    if ! has_desktop; then
      echo "run.sh: the game needs a graphical desktop (X11 or Wayland); \"bash run.sh test\" builds the tool, and \"build/bin/zarvo-brain play BRAIN\" plays a brain in a terminal" >&2
      exit 1
    fi
    bash scripts/setup.sh
    configure_and_build build
    exec bash scripts/play.sh "$ROOT/build" "$ROOT/play"
    ;;
  test)
    bash scripts/setup.sh
    configure_and_build build
    ctest --test-dir build --output-on-failure -j "$JOBS" --timeout 600
    ;;
  sanitize)
    bash scripts/setup.sh
    configure_and_build build-asan -DZARVO_GUI=OFF -DZARVO_BENCH=OFF -DZARVO_SANITIZE=ON
    # (The tool's build on its own is checked by `test`; it would build unsanitized.)
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      ctest --test-dir build-asan --output-on-failure -j "$JOBS" -E zarvo_brain_builds_alone
    ;;
  fuzz)
    bash scripts/setup.sh
    cmake -S "$ROOT" -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARVO_GUI=OFF \
      -DZARVO_BENCH=OFF -DZARVO_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "$WERROR" >/dev/null
    cmake --build build-fuzz -j "$JOBS" --target fuzz_brain_reader
    mkdir -p build-fuzz/corpus
    build-fuzz/bin/fuzz_brain_reader -max_total_time="${2:-60}" -max_len=4096 \
      build-fuzz/corpus "$ROOT/knowledge/fuzz/seeds"
    ;;
  bench)
    bash scripts/setup.sh
    configure_and_build build -DCMAKE_BUILD_TYPE=Release -DZARVO_BENCH=ON
    for b in build/bin/bench_*; do
      [ "$(basename "$b")" = bench_speech_gaps ] && continue  # run by speech_gaps.sh below
      echo "== $b"; "$b"
    done
    echo "== gaps in the voice under load (a sound server of its own, two busy loops)"
    bash platform/bench/speech_gaps.sh build
    echo "== start-up, idle load and memory beside a minimal Qt window"
    ZARVO_TRACE_STARTUP=1 bash tests-e2e/bench.sh build 9
    ;;
  package)
    bash scripts/setup.sh
    bash packaging/build-deb.sh "$ROOT" build-pkg/build "$ROOT"
    ;;
  package-test)
    bash scripts/setup.sh
    deb=$(bash packaging/build-deb.sh "$ROOT" build-pkg/build "$ROOT" | tail -n1)
    SUDO=()
    if [ "$(id -u)" -ne 0 ]; then SUDO=(sudo); fi
    "${SUDO[@]}" bash tests-e2e/package_install.sh "$deb"
    ;;
  *)
    sed -n '5,13p' "$0"; exit 2 ;;
esac
