#!/usr/bin/env bash
# Runs a command under openbox, a real EWMH window manager, on the X server in DISPLAY: starts it,
# waits until it has taken the screen (it names itself on the root window), runs the command
# with GEMSTACK_WM=openbox so that the tests know, and stops it again.
# Usage: with_openbox.sh COMMAND [ARGS...]
set -euo pipefail
config="$(mktemp -d)"
# The player's defaults, with an empty session: no autostart, no panels, nothing else on screen.
XDG_CONFIG_HOME="$config" openbox --sm-disable >"$config/openbox.log" 2>&1 &
wm=$!
stop() {
    kill "$wm" 2>/dev/null || true
    wait "$wm" 2>/dev/null || true
    rm -rf "$config"
}
trap stop EXIT
. "$(dirname "${BASH_SOURCE[0]}")/../support/desktop_session.sh"
managed() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
desktop_wait_until 100 "$wm" "$config/openbox.log" "openbox did not take the screen" managed
# The command's status is the script's: set -e ends the script with it, and the trap keeps it.
GEMSTACK_WM=openbox "$@"
