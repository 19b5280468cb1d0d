#!/usr/bin/env bash
# Copyright (C) 2026 The Zarvo developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The Debian package in a fresh Debian 12 (debootstrap's minbase, Debian's archive only):
#   1. `apt-get install ./zarvo_*.deb` (without recommended packages) succeeds;
#   2. /usr/games/zarvo, started by a new user on an X display of our own, gives the
#      user a game folder, opens the game's window, plays the tune (the sound font
#      and hitch.mid are read) and speaks (espeak-ng's data and voice are read): a
#      trace of the files the game opens tells, so the test fails when the tune or
#      the voice is missing; a second start with the sound font and the voice data
#      hidden shows that the trace does tell;
#   3. `apt-get remove zarvo` leaves no file of the package behind, and after
#      `dpkg --purge zarvo` dpkg keeps no trace of it; the user's game folder stays.
#
#   package_install.sh DEB
#
# Needs root (debootstrap, chroot, mounts), strace, Xvfb, xdotool and ImageMagick's import, and the network.
# debootstrap's download is kept as a tarball in $ZARVO_DEBOOTSTRAP_CACHE (default:
# build-pkg/cache in the checkout), so that later runs only unpack it.
set -euo pipefail
deb=$(readlink -f "$1")
here=$(dirname "$(readlink -f "$0")")
cache=${ZARVO_DEBOOTSTRAP_CACHE:-$here/../build-pkg/cache}
mirror=http://deb.debian.org/debian
suite=bookworm
[ "$(id -u)" -eq 0 ] || { echo "package_install.sh: run it as root (sudo)" >&2; exit 2; }
for tool in debootstrap strace chroot Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "package_install.sh: $tool is missing (bash scripts/setup.sh)" >&2; exit 2; }
done

source "$here/display.sh"
make_scratch
root=$tmp/root
# Mounts go before the scratch folder does.
unmount_all() {
  for m in "$root/dev/pts" "$root/proc"; do
    mountpoint -q "$m" 2>/dev/null && umount -l "$m"
  done
  return 0
}
trap 'unmount_all; cleanup' EXIT

fail() { echo "FAIL: $*" >&2; [ -s "$tmp/game.err" ] && sed 's/^/  game: /' "$tmp/game.err" >&2; exit 1; }
step() { echo "-- $* ($((SECONDS - started)) s)"; }
started=$SECONDS
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"; }

# ---- 1. a fresh system and the package
mkdir -p "$cache"
tarball=$cache/$suite-minbase.tgz
if [ ! -s "$tarball" ]; then
  step "downloading $suite minbase into $tarball"
  debootstrap --variant=minbase --make-tarball="$tarball.part" "$suite" "$tmp/mk" "$mirror" >"$tmp/debootstrap.log" 2>&1 ||
    { tail -20 "$tmp/debootstrap.log"; fail "debootstrap could not download $suite"; }
  mv "$tarball.part" "$tarball"
fi
step "debootstrap --variant=minbase $suite"
debootstrap --variant=minbase --unpack-tarball="$tarball" "$suite" "$root" "$mirror" >"$tmp/debootstrap.log" 2>&1 ||
  { tail -20 "$tmp/debootstrap.log"; fail "debootstrap"; }
mount -t proc proc "$root/proc"
mkdir -p "$root/dev/pts" && mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror $suite main
deb $mirror $suite-updates main
deb http://deb.debian.org/debian-security $suite-security main
EOF
cp "$deb" "$root/tmp/"
step "apt-get install ./$(basename "$deb")"
in_root apt-get update -q >"$tmp/apt.log" 2>&1 || { tail -20 "$tmp/apt.log"; fail "apt-get update"; }
in_root sh -c "cd /tmp && apt-get install -y -q --no-install-recommends ./$(basename "$deb")" >>"$tmp/apt.log" 2>&1 ||
  { tail -30 "$tmp/apt.log"; fail "apt-get install of the package"; }
grep -c '^Unpacking ' "$tmp/apt.log" | sed 's/^/   packages unpacked: /'
in_root dpkg -L zarvo >"$tmp/files"
grep -qx /usr/games/zarvo "$tmp/files" || fail "dpkg -L zarvo does not list /usr/games/zarvo"

# ---- 2. a player starts the game
in_root useradd -m -s /bin/sh player
player=$(in_root id -u player):$(in_root id -g player)
start_display "$tmp" || fail "no display"

# The opening text is up: its line 2, red, in the main window (at 71, 90).
opening_text() { [ "$(count_red $((71 + 40)) $((90 + 15)) 200 9)" -ge 30 ]; }
# run_game TRACE: /usr/games/zarvo as the player, from the root folder, traced
# (one file TRACE.PID for each process, so that no call is split); waits for the
# main window, types a name and opens the door so that Dr. Zarvo greets the
# player, and gives him time to speak; then ends the game.
run_game() {
  local trace=$1
  wait_for 10 "the windows of the game before to go" no_named_window
  strace -ff -qq -e trace=open,openat,execve -o "$trace" \
    chroot --userspec="$player" "$root" env -i HOME=/home/player PATH=/usr/bin:/bin:/usr/games \
      LANG=C.UTF-8 DISPLAY="$DISPLAY" SDL_AUDIODRIVER=dummy sh -c 'cd / && exec /usr/games/zarvo' \
      2>"$tmp/game.err" &
  local tracer=$!
  pids+=($tracer)
  local end=$((SECONDS + 60))
  until has_window "DR. ZARVO"; do
    kill -0 "$tracer" 2>/dev/null || fail "the game ended before its window came"
    [ "$SECONDS" -lt "$end" ] || fail "the installed game did not open its window within 60 s"
    sleep 0.2
  done
  # The name is typed once the opening text is up (its line 2 is red): the
  # name box has the focus by then.
  wait_for 60 "the installed game's opening text" opening_text
  xdotool type --delay 60 ann
  xdotool mousemove $((71 + 412)) $((90 + 376)) click 1  # the door
  # The greeting: the voice's data are read before the first line is spoken.
  end=$((SECONDS + 15))
  until grep -qs 'espeak-ng-data/phondata' "$trace".* || [ "$SECONDS" -ge "$end" ]; do sleep 0.2; done
  sleep 2
  local game
  game=$(grep -l '^execve("[^"]*/lib/games/zarvo/zarvo", .* = 0$' "$trace".* | sed -n 1p)
  [ -n "$game" ] || fail "the launcher did not start /usr/lib/games/zarvo/zarvo"
  kill "${game##*.}"
  wait "$tracer" 2>/dev/null || true
}
# opened TRACE PATTERN: the game opened a file whose path matches PATTERN (grep -E),
# and the open succeeded.
opened() { grep -qhE "^open(at)?\((AT_FDCWD, )?\"$2\", .* = [0-9]+$" "$1".*; }

step "the player starts /usr/games/zarvo"
run_game "$tmp/trace"
game=/home/player/.local/share/zarvo/game
for f in Word.brn State.brn Country.brn President.brn Xtra.brn Brain.txt office.gif hitch.mid; do
  [ -f "$root$game/$f" ] || fail "the player's game folder has no $f"
done
[ "$(stat -c %u:%g "$root$game/Word.brn")" = "$player" ] || fail "the game folder does not belong to the player"
missing=()
opened "$tmp/trace" '/usr/share/games/zarvo/drive_c/windows/msagent/chars/Genie.acs' || missing+=("the character Genie.acs")
opened "$tmp/trace" '/usr/share/sounds/sf2/TimGM6mb.sf2' || missing+=("the tune's sound font TimGM6mb.sf2")
opened "$tmp/trace" '([^"]*/)?hitch.mid' || missing+=("the tune hitch.mid")
opened "$tmp/trace" '[^"]*/espeak-ng-data/phondata' || missing+=("the voice's data (espeak-ng-data/phondata)")
opened "$tmp/trace" '[^"]*/espeak-ng-data/(voices|lang)/[^"]*' || missing+=("a voice of espeak-ng")
opened "$tmp/trace" '[^"]*/espeak-ng-data/en_dict' || missing+=("espeak-ng's English dictionary")
opened "$tmp/trace" '[^"]*/DejaVuSans[^"]*\.ttf' || missing+=("the font DejaVu Sans")
opened "$tmp/trace" '[^"]*/LiberationSansNarrow[^"]*\.ttf' || missing+=("the font Liberation Sans Narrow")
[ ${#missing[@]} -eq 0 ] || { printf '   missing: %s\n' "${missing[@]}" >&2; fail "the installed game runs without all it needs"; }
echo "   the game read: Genie.acs, TimGM6mb.sf2, hitch.mid, espeak-ng's data, voice and dictionary, DejaVu Sans, Liberation Sans Narrow"

step "the same start with the sound font and the voice data hidden"
sf2=$root/usr/share/sounds/sf2/TimGM6mb.sf2
espeak_data=$(grep -hoE '"[^"]*/espeak-ng-data/phondata"' "$tmp/trace".* | sed -n 1p | tr -d '"')
espeak_data=$(dirname "$espeak_data")
mv "$sf2" "$sf2.hidden"
mv "$root$espeak_data" "$root$espeak_data.hidden"
run_game "$tmp/trace-hidden"
mv "$sf2.hidden" "$sf2"
mv "$root$espeak_data.hidden" "$root$espeak_data"
! opened "$tmp/trace-hidden" '/usr/share/sounds/sf2/TimGM6mb.sf2' || fail "the trace shows a sound font that is not there"
! opened "$tmp/trace-hidden" '[^"]*/espeak-ng-data/phondata' || fail "the trace shows voice data that are not there"
echo "   without them the trace shows neither: the check above tells"

# ---- 3. removal
printf ' 3 \r\n 1            IS IT TAUGHT?\r\n 2            ROCK\r\n 3            DOG\r\n' >"$root$game/Taught.brn"
step "apt-get remove zarvo"
in_root apt-get remove -y -q zarvo >>"$tmp/apt.log" 2>&1 || { tail -20 "$tmp/apt.log"; fail "apt-get remove zarvo"; }
left=()
while read -r f; do
  [ -e "$root$f" ] || [ -L "$root$f" ] || continue
  # A folder that other packages share stays, as dpkg keeps it.
  if [ -d "$root$f" ] && [ ! -L "$root$f" ] && in_root dpkg-query -S "$f" >/dev/null 2>&1; then continue; fi
  left+=("$f")
done <"$tmp/files"
[ ${#left[@]} -eq 0 ] || { printf '   left: %s\n' "${left[@]}" >&2; fail "apt-get remove left files of the package behind"; }
for d in /usr/share/games/zarvo /usr/lib/games/zarvo /usr/share/doc/zarvo; do
  [ ! -e "$root$d" ] || fail "$d is still there"
done
# The package has no configuration files, so dpkg forgets it at removal already
# and apt no longer knows the name; dpkg's purge makes sure.
step "dpkg --purge zarvo"
in_root dpkg --purge zarvo >>"$tmp/apt.log" 2>&1 || { tail -20 "$tmp/apt.log"; fail "dpkg --purge zarvo"; }
status=$(in_root dpkg-query -W -f='${db:Status-Abbrev}' zarvo 2>/dev/null || true)
case "$status" in ''|un*|pn*) ;; *) fail "dpkg still has zarvo: $status" ;; esac
! ls "$root"/var/lib/dpkg/info/zarvo.* >/dev/null 2>&1 || fail "dpkg keeps files of zarvo: $(ls "$root"/var/lib/dpkg/info/zarvo.*)"
for f in Word.brn Xtra.brn hitch.mid Taught.brn; do
  [ -f "$root$game/$f" ] || fail "the player's $f went with the package"
done
step "done"
echo PASS
