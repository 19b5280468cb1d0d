#!/usr/bin/env bash
# Copyright (C) 2026 The Zarvo developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs every Debian package that building, running and testing Zarvo need.
# Only what is missing is installed; running it again does nothing.
set -euo pipefail

PACKAGES=(
  # building
  build-essential cmake ninja-build pkg-config
  # reading zarvo-brain's command line (headers only)
  libcli11-dev
  # windows, widgets, timers, pictures, SVG
  qt6-base-dev qt6-base-dev-tools libxcb1-dev qt6-svg-dev libqt6svg6 qt6-qpa-plugins qt6-image-formats-plugins
  # voice, music and sound output
  libespeak-ng-dev espeak-ng-data libfluidsynth-dev timgm6mb-soundfont libsdl2-dev libsamplerate0-dev
  # fonts that stand in for the ones the windows name
  fonts-dejavu-core fonts-dejavu-extra fonts-liberation
  # the base letters of typed letters that Windows-1252 lacks (knowledge/gen)
  unicode-data
  # writing GIF pictures at build time
  imagemagick
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # end-to-end tests on a real X display
  xvfb xauth xdotool x11-utils
  # the game read as a screen reader reads it: its own session bus, AT-SPI and pyatspi
  dbus at-spi2-core python3-pyatspi
  # the stacks of a game that a failed end-to-end test found still running
  gdb
  # the genie's tests on each desktop: a window manager, two compositors, Wayland and XWayland
  openbox picom xcompmgr weston xwayland qt6-wayland
  # a session bus for the window benchmarks, as on a desktop
  dbus-daemon
  # a sound server with a null sink to record the voice for the gap benchmark
  pulseaudio pulseaudio-utils
  # checking the Graphviz pictures of brains and drawing docs/layers.svg; the players' check of the brains
  graphviz python3
  # formatting the code (scripts/format.sh)
  clang-format
  # fuzzing and sanitizers
  clang libclang-rt-14-dev
  # the Debian package and its checks; the install test in a fresh root
  dpkg-dev lintian desktop-file-utils appstream man-db groff-base debootstrap strace
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all ${#PACKAGES[@]} packages are installed"
  exit 0
fi

echo "setup: installing ${#missing[@]} missing package(s): ${missing[*]}"
SUDO=()
if [ "$(id -u)" -ne 0 ]; then SUDO=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -q
"${SUDO[@]}" apt-get install -y -q "${missing[@]}"
echo "setup: done"
