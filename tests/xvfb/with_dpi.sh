#!/usr/bin/env bash
# Runs a command with the X server's Xft.dpi set, as a desktop's display settings set it for a
# dense screen: the toolkit reads it from the root window's resources as it starts.
# Usage: with_dpi.sh DPI COMMAND [ARGS...]
set -euo pipefail
dpi="$1"
shift
echo "Xft.dpi: $dpi" | xrdb -merge
# GEMSTACK_SCALE_SETTING, when given, is one of the toolkit's scale variables as NAME=VALUE, a
# '%' standing for a ';' (which a test's environment cannot carry).
if [[ -n "${GEMSTACK_SCALE_SETTING:-}" ]]; then
    export "${GEMSTACK_SCALE_SETTING//%/;}"
fi
exec "$@"
