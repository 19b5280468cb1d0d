#!/usr/bin/env bash
# Copyright (C) 2026 The Zarvo developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the Debian package zarvo_VERSION_ARCH.deb: a Release build in Debian's games
# layout with Debian's compiler and linker flags (hardening included), in a build
# folder of its own, packed by CPack. Only what the package holds is built, not the
# tests. An older zarvo_*.deb in OUT is replaced.
#
#   build-deb.sh SOURCE BUILD OUT
#
# A compiler launcher such as ccache is taken from CMAKE_CXX_COMPILER_LAUNCHER and
# CMAKE_C_COMPILER_LAUNCHER when they are set.
set -euo pipefail
[ $# -eq 3 ] || { sed -n '5,13p' "$0" >&2; exit 2; }
src=$(readlink -f "$1")
mkdir -p "$2" "$3"
build=$(readlink -f "$2")
out=$(readlink -f "$3")

for tool in cmake cpack dpkg-buildflags dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "build-deb: $tool is missing (bash scripts/setup.sh)" >&2; exit 1; }
done

# Debian's flags, as a Debian package build would use them (run in the source
# folder, so that its path stays out of the binaries).
flags() { (cd "$src" && DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"); }
cflags="$(flags CFLAGS) $(flags CPPFLAGS)"
cxxflags="$(flags CXXFLAGS) $(flags CPPFLAGS)"
ldflags=$(flags LDFLAGS)

cmake -S "$src" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX=/usr \
  -DZARVO_GAMES_LAYOUT=ON \
  -DZARVO_BENCH=OFF \
  -DBUILD_TESTING=OFF \
  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
  "-DCMAKE_C_FLAGS=$cflags" \
  "-DCMAKE_CXX_FLAGS=$cxxflags" \
  "-DCMAKE_EXE_LINKER_FLAGS=$ldflags" >/dev/null
cmake --build "$build" --target zarvo_package_contents -j "$(nproc 2>/dev/null || echo 2)"

rm -rf "$build/cpack"
(cd "$build" && cpack -G DEB -B "$build/cpack" >/dev/null)
debs=("$build"/cpack/zarvo_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "build-deb: CPack made no package" >&2; exit 1; }
rm -f "$out"/zarvo_*.deb
cp "${debs[0]}" "$out/"
echo "$out/$(basename "${debs[0]}")"
