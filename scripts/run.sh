#!/usr/bin/env bash
# One command for a player: install what is missing, build, and start the game in its folder.
# Run it as yourself: packages are installed through sudo only when some are missing, and the
# game, its build and its top ten always belong to the user who typed the command.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
[ -n "${GEMSTACK_DEPS_DONE:-}" ] || bash "$here/scripts/deps.sh"

# Typed with sudo: the packages are in; the rest runs as the player, with the player's session
# (display, sound server) rather than root's.
if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
    runtime="/run/user/$(id -u "$SUDO_USER")"
    [ -d "$runtime" ] || runtime="${XDG_RUNTIME_DIR:-}"
    exec runuser -u "$SUDO_USER" -- env ${runtime:+XDG_RUNTIME_DIR="$runtime"} GEMSTACK_DEPS_DONE=1 \
        bash "$here/scripts/run.sh" "$@"
fi

build="$here/build"
[ -w "$here" ] || { echo "cannot write to $here: build it as the user who owns it" >&2; exit 1; }
# A build made earlier as root (the former run command was "sudo bash scripts/run.sh") would
# refuse the player's build; it is handed back to the player, top ten included.
if [ -d "$build" ] && [ -n "$(find "$build" ! -user "$(id -u)" -print -quit)" ]; then
    echo "$build holds files of another user (an earlier build as root): taking it over" >&2
    if [ "$(id -u)" -eq 0 ]; then
        chown -R root: "$build"
    elif command -v sudo >/dev/null; then
        sudo chown -R "$(id -u):$(id -g)" "$build"
    else
        echo "sudo is not installed: as root, run: chown -R $(id -un): $build" >&2
        exit 1
    fi
fi
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --target gemstack mpegdll gemstack_data
# A replay named from the folder the player is in must still be found from the game's folder.
if [ $# -eq 2 ] && [ "$1" = "--replay" ]; then
    case "$2" in
    /*) ;;
    *) set -- "$1" "$PWD/$2" ;;
    esac
fi
cd "$build/run"
exec ./gemstack "$@"
