#!/usr/bin/env bash
# Copyright (C) 2026 The Zarvo developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Formats every tracked C/C++ file with clang-format and the repository's .clang-format.
#   bash scripts/format.sh           rewrite the files in place
#   bash scripts/format.sh --check   change nothing; list the files that would change
#                                    and exit 1 if there are any
# CLANG_FORMAT names another clang-format program (default: clang-format, Debian 12's 14).
set -euo pipefail
cd "$(dirname "$0")/.."
CLANG_FORMAT=${CLANG_FORMAT:-clang-format}
command -v "$CLANG_FORMAT" >/dev/null || { echo "format: needs clang-format (bash scripts/setup.sh)" >&2; exit 2; }

mode=${1:-}
case "$mode" in
  "" | --check) ;;
  *) sed -n '5,9p' "$0" >&2; exit 2 ;;
esac

mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h' '*.hpp' '*.cc' '*.c')
if [ ${#files[@]} -eq 0 ]; then exit 0; fi

if [ "$mode" = --check ]; then
  changed=()
  for f in "${files[@]}"; do
    "$CLANG_FORMAT" --style=file "$f" | cmp -s - "$f" || changed+=("$f")
  done
  if [ ${#changed[@]} -gt 0 ]; then
    printf '%s\n' "${changed[@]}"
    echo "format: ${#changed[@]} file(s) would change; run: bash scripts/format.sh" >&2
    exit 1
  fi
  echo "format: ${#files[@]} files are formatted"
else
  printf '%s\0' "${files[@]}" | xargs -0 -n 20 "$CLANG_FORMAT" --style=file -i
  echo "format: formatted ${#files[@]} files"
fi
