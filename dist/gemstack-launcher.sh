#!/bin/sh
# Starts Gemstack in the player's own folder, where its top ten lives and survives upgrades.
# The shipped data files are linked into that folder, so an upgrade brings their new versions.
set -e
prefix="$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd)"
share="$prefix/@GEMSTACK_SHARE_DIR@"
home="${XDG_DATA_HOME:-$HOME/.local/share}/gemstack"
mkdir -p "$home"
for f in "$share"/*; do
    [ -e "$f" ] || continue
    ln -sfn "$f" "$home/$(basename "$f")"
done
cd "$home"
exec "$prefix/@GEMSTACK_LIB_DIR@/gemstack" "$@"
