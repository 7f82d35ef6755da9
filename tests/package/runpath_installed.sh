#!/usr/bin/env bash
# Installs the build into a folder of its own, as `cmake --install` does for any prefix, and checks
# the run paths of the installed binaries. Usage: runpath_installed.sh BUILD_DIR
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$1" --prefix "$prefix" >/dev/null
bash "$here/runpath_check.sh" "$prefix/lib/games/gemstack"
