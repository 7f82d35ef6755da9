#!/usr/bin/env bash
# One command for a player: install what is missing, build, and start the game in the player's
# own folder. Run it as yourself: packages are installed through sudo only when some are missing,
# and the game, its build and its top ten always belong to the user who typed the command.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
[ -n "${GEMSTACK_DEPS_DONE:-}" ] || bash "$here/scripts/deps.sh"
. "$here/scripts/owner.sh"

# Typed with sudo: the packages are in; the rest runs as the player, with the player's session
# (display, sound server) rather than root's.
if [ "$owner" != "$(id -un)" ]; then
    runtime="/run/user/$(id -u "$owner")"
    [ -d "$runtime" ] || runtime="${XDG_RUNTIME_DIR:-}"
    exec runuser -u "$owner" -- env ${runtime:+XDG_RUNTIME_DIR="$runtime"} GEMSTACK_DEPS_DONE=1 \
        bash "$here/scripts/run.sh" "$@"
fi

build="$here/build"
[ -w "$here" ] || { echo "cannot write to $here: build it as the user who owns it" >&2; exit 1; }
hand_over "$build"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The game, its decoder library and data files, the merge tool, and everything else an install
# takes, so that `cmake --install build` works once this has run.
cmake --build "$build" --target gemstack mpegdll gemstack_data topten_merge gemstack_installable

# The game runs where the installed launcher runs it, in the player's folder with the data files
# linked in: one top ten per player, however the game is started, and "rm -rf build" keeps it.
home="${XDG_DATA_HOME:-$HOME/.local/share}/gemstack"
mkdir -p "$home"
for f in "$here"/resources/data/*; do
    ln -sfn "$build/run/${f##*/}" "$home/${f##*/}"
done
# A top ten kept in the build by an earlier run command is carried over once: its results enter
# the player's table, and it is set aside so that none is entered twice.
old="$build/run/top10.gx"
if [ -f "$old" ] && ! [ "$old" -ef "$home/top10.gx" ]; then
    if "$build/topten/topten_merge" "$old" "$home/top10.gx"; then
        mv "$old" "$old.carried"
    else
        echo "the top ten in $old is left where it is" >&2
    fi
fi
# A replay named from the folder the player is in must still be found from the game's folder,
# in each form the game takes: --replay FILE, -- FILE and FILE.
if [ $# -eq 2 ] && { [ "$1" = "--replay" ] || [ "$1" = "--" ]; }; then
    case "$2" in
    /*) ;;
    *) set -- "$1" "$PWD/$2" ;;
    esac
elif [ $# -eq 1 ] && [ "${1#-}" = "$1" ] && [ -n "$1" ]; then
    case "$1" in
    /*) ;;
    *) set -- "$PWD/$1" ;;
    esac
fi
cd "$home"
exec "$build/run/gemstack" "$@"
