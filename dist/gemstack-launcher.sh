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
# A replay named from the folder the player is in must still be found from the game's folder.
if [ $# -eq 2 ] && [ "$1" = "--replay" ]; then
    case "$2" in
    /*) ;;
    *) set -- "$1" "$PWD/$2" ;;
    esac
fi
cd "$home"
exec "$prefix/@GEMSTACK_LIB_DIR@/gemstack" "$@"
