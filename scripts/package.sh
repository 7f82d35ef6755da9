#!/usr/bin/env bash
# Builds the Debian package with Debian's own build flags (hardening included) and prints its path.
# Usage: package.sh [BUILD_DIR [CMAKE_ARGS...]]; BUILD_DIR defaults to build-package.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build-package}"
shift || true
bash "$here/scripts/deps.sh" >&2 # its output is not the path printed below
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CFLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CFLAGS CXXFLAGS LDFLAGS
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGEMSTACK_TESTS=OFF \
    -DGEMSTACK_BENCH=OFF "$@" >/dev/null
cmake --build "$build" >/dev/null
# A package left by an earlier version would be printed beside the new one.
rm -f "$build"/gemstack_*.deb
(cd "$build" && cpack >/dev/null)
ls "$build"/gemstack_*_"$(dpkg --print-architecture)".deb
