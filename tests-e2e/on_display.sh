#!/usr/bin/env bash
# Copyright (C) 2026 The Zarvo developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs a program on an X display of its own (Xvfb, no window manager), with
# Qt on X11; what the display did is reported when the program fails.
#
#   on_display.sh PROGRAM [ARGUMENTS...]
set -euo pipefail
source "$(dirname "$0")/display.sh"
make_scratch
start_display "$tmp" || exit 1
trap 'rc=$?; [ "$rc" -eq 0 ] || display_report; cleanup' EXIT
QT_QPA_PLATFORM=xcb "$@"
