#!/bin/sh
# Starts Gemstack in the player's own folder, where its top ten lives and survives upgrades.
# The shipped data files are linked into that folder, so an upgrade brings their new versions.
#
# A replay to watch comes as a file, from the file manager (gemstack FILE) or typed
# (gemstack --replay FILE, gemstack -- FILE for a name that begins with "-"), the forms the game
# takes itself. Only the file's path changes here: made absolute before the folder changes, it
# reaches the game after --replay, spaces and all. Anything else (no file, the game's options,
# a line the game refuses) goes to the game as it is.
set -e
prefix="$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd)"
share="$prefix/@GEMSTACK_SHARE_DIR@"
home="${XDG_DATA_HOME:-$HOME/.local/share}/gemstack"
watch=
case "$#:${1-}" in
1: | 1:-*) ;;
1:*) watch=1 ;;
2:--replay | 2:--) watch=1 && shift ;;
esac
if [ -n "$watch" ]; then
    case "$1" in
    /*) replay="$1" ;;
    *) replay="$(pwd -P)/$1" ;;
    esac
    set -- --replay "$replay"
fi
mkdir -p "$home"
for f in "$share"/*; do
    [ -e "$f" ] || continue
    ln -sfn "$f" "$home/$(basename "$f")"
done
cd "$home"
exec "$prefix/@GEMSTACK_LIB_DIR@/gemstack" "$@"
