#!/usr/bin/env bash
# Runs a command with the X server's Xft.dpi set, as a desktop's display settings set it for a
# dense screen: the toolkit reads it from the root window's resources as it starts.
# Usage: with_dpi.sh DPI COMMAND [ARGS...]
set -euo pipefail
dpi="$1"
shift
echo "Xft.dpi: $dpi" | xrdb -merge
exec "$@"
