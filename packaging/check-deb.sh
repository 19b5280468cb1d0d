#!/usr/bin/env bash
# Copyright (C) 2026 The Zarvo developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Checks of the Debian package that build-deb.sh made in OUT.
#
#   check-deb.sh lintian|desktop|metainfo|manpages|contents OUT
#
# Exit 0 when the check passes, 1 when it fails, 77 when its tool is missing
# (bash scripts/setup.sh installs them all).
set -euo pipefail
what=$1
debs=("$2"/zarvo_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: no single zarvo_*.deb in $2" >&2; exit 1; }
deb=${debs[0]}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
need() { command -v "$1" >/dev/null || { echo "SKIP: $1 is not installed" >&2; exit 77; }; }
extract() { dpkg-deb -x "$deb" "$tmp/root"; }

case "$what" in
  lintian)
    # No error and no warning; the informational tags are shown. An accepted tag
    # would go into an overrides file installed to /usr/share/lintian/overrides/zarvo,
    # each with its reason.
    need lintian
    rc=0
    lintian --fail-on error,warning --display-info --tag-display-limit 0 "$deb" >"$tmp/lintian" 2>&1 || rc=$?
    grep -v 'running with root privileges' "$tmp/lintian" || true
    [ $rc -eq 0 ] || fail "lintian reports an error or a warning (above)"
    ;;
  desktop)
    need desktop-file-validate
    extract
    entry=$tmp/root/usr/share/applications/zarvo.desktop
    [ -f "$entry" ] || fail "no menu entry"
    desktop-file-validate "$entry" >"$tmp/out" 2>&1 || { cat "$tmp/out"; fail "desktop-file-validate"; }
    # Hints are advice; errors and warnings are not.
    if grep -v ': hint: ' "$tmp/out" | grep -q .; then cat "$tmp/out"; fail "desktop-file-validate warns"; fi
    grep -qx 'Exec=zarvo' "$entry" || fail "the menu entry does not start /usr/games/zarvo"
    ;;
  metainfo)
    need appstreamcli
    extract
    files=("$tmp"/root/usr/share/metainfo/*.metainfo.xml)
    [ -f "${files[0]}" ] || fail "no metainfo file"
    # Pedantic, and clean of errors and warnings; its pedantic notes stay (the
    # id's capitals: an id never changes once published).
    appstreamcli validate --pedantic --no-net "${files[@]}" >"$tmp/out" 2>&1 ||
      { cat "$tmp/out"; fail "appstreamcli validate"; }
    if grep -qE '^[EW]: ' "$tmp/out"; then cat "$tmp/out"; fail "appstreamcli validate warns"; fi
    # Stores show at most 35 characters of the summary.
    summary=$(sed -n 's|.*<summary>\(.*\)</summary>.*|\1|p' "${files[0]}")
    [ -n "$summary" ] && [ "${#summary}" -le 35 ] || fail "the summary is not 1 to 35 characters: \"$summary\""
    # The release notes of this version are there.
    grep -q '<release version="[^"]*" date="[^"]*">' "${files[0]}" && grep -q '<description>' "${files[0]}" ||
      fail "no release notes for this version"
    ;;
  manpages)
    need man
    need lexgrog
    extract
    pages=("$tmp"/root/usr/share/man/man6/*.6.gz)
    [ ${#pages[@]} -eq 2 ] || fail "expected the pages zarvo.6 and zarvo-brain.6, found: ${pages[*]##*/}"
    for page in "${pages[@]}"; do
      # Rendered as a terminal shows them; groff's warnings (-ww) go to stderr.
      LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" >"$tmp/text" 2>"$tmp/err" ||
        { cat "$tmp/err"; fail "man cannot render ${page##*/}"; }
      if [ -s "$tmp/err" ]; then cat "$tmp/err"; fail "${page##*/} renders with warnings"; fi
      [ "$(wc -l <"$tmp/text")" -gt 20 ] || fail "${page##*/} renders nearly empty"
      # whatis and apropos find the page by its NAME line.
      lexgrog "$page" >/dev/null || fail "${page##*/}: NAME line not understood by lexgrog"
    done
    # Every command of the tool has its section.
    brain_page=$(zcat "$tmp/root/usr/share/man/man6/zarvo-brain.6.gz")
    for cmd in dump play check stats show build dot table merge; do
      grep -q "^\.BI\? $cmd\b" <<<"$brain_page" || fail "zarvo-brain.6 has no section for $cmd"
    done
    ;;
  contents)
    extract
    r=$tmp/root
    for f in usr/games/zarvo usr/games/zarvo-brain usr/lib/games/zarvo/zarvo; do
      [ -f "$r/$f" ] && [ -x "$r/$f" ] || fail "not an executable: /$f"
    done
    for f in drive_c/windows/msagent/chars/Genie.acs \
             game/Word.brn game/State.brn game/Country.brn game/President.brn game/Xtra.brn \
             game/Brain.txt game/office.gif game/hitch.mid; do
      [ -f "$r/usr/share/games/zarvo/$f" ] || fail "no data file /usr/share/games/zarvo/$f"
    done
    for f in usr/share/applications/zarvo.desktop usr/share/metainfo/org.zarvo.Zarvo.metainfo.xml \
             usr/share/icons/hicolor/32x32/apps/zarvo.png usr/share/icons/hicolor/256x256/apps/zarvo.png \
             usr/share/icons/hicolor/scalable/apps/zarvo.svg \
             usr/share/man/man6/zarvo.6.gz usr/share/man/man6/zarvo-brain.6.gz \
             usr/share/doc/zarvo/copyright usr/share/doc/zarvo/changelog.gz; do
      [ -f "$r/$f" ] || fail "not in the package: /$f"
    done
    # Nothing of the plain layout.
    for d in usr/bin usr/local usr/share/zarvo; do
      [ ! -e "$r/$d" ] || fail "the package holds /$d"
    done
    # The launcher reaches the seed folder and the window program, and the window
    # program the drive folder, by the relative paths built into them.
    seed=$(sed -n 's|^seed="\$here/\(.*\)"$|\1|p' "$r/usr/games/zarvo")
    prog=$(sed -n 's|^exec "\$here/\(.*\)" "\$@"$|\1|p' "$r/usr/games/zarvo")
    [ -n "$seed" ] && [ -d "$r/usr/games/$seed" ] || fail "the launcher's seed folder \"$seed\" is not in the package"
    [ -n "$prog" ] && [ -x "$r/usr/games/$prog" ] || fail "the launcher's program \"$prog\" is not in the package"
    [ "$(readlink -f "$r/usr/games/$seed")" = "$(readlink -f "$r/usr/share/games/zarvo/game")" ] ||
      fail "the launcher seeds from $seed"
    drive=$({ strings -a "$r/usr/lib/games/zarvo/zarvo"; strings -a -e l "$r/usr/lib/games/zarvo/zarvo"; } |
      sed -n 's|^/\{0,1\}\(\(\.\./\)*share/games/zarvo/drive_c\)$|\1|p' | head -1)
    [ -n "$drive" ] && [ -f "$r/usr/lib/games/zarvo/$drive/windows/msagent/chars/Genie.acs" ] ||
      fail "the window program looks for its drive folder at \"$drive\", where the package has no character"
    # Dependencies: the libraries (shlibdeps), and what the game opens by name.
    depends=$(dpkg-deb -f "$deb" Depends)
    for p in timgm6mb-soundfont espeak-ng-data fonts-dejavu-core fonts-dejavu-extra fonts-liberation \
             libqt6widgets6 libqt6svg6 libespeak-ng1 libfluidsynth3 libsdl2-2.0-0 libsamplerate0 libc6; do
      grep -qE "(^|, )$p( |,|$)" <<<"$depends" || fail "Depends lacks $p: $depends"
    done
    [ "$(dpkg-deb -f "$deb" Recommends)" = qt6-wayland ] ||
      fail "Recommends is not qt6-wayland: $(dpkg-deb -f "$deb" Recommends)"
    [ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the section is not games"
    ;;
  *)
    sed -n '5,10p' "$0" >&2; exit 2 ;;
esac
echo PASS
