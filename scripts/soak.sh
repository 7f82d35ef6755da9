#!/usr/bin/env bash
# Long random play: a million events (or $1) through the real main window, with the
# sanitizers on. Usage: scripts/soak.sh [events] [seed]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$here/build-test"
[ -d "$build" ] || bash "$here/scripts/test.sh" -R soak
cmake --build "$build" --target soak_test
export QT_QPA_PLATFORM=offscreen
GEMSTACK_SOAK_EVENTS="${1:-1000000}" GEMSTACK_SOAK_SEED="${2:-$RANDOM}" \
    "$build/tests/soak/soak_test"
