#!/usr/bin/env bash
# Runs a command on sway, a real Wayland compositor, headless: starts it as an ordinary user
# (sway refuses root; the tests make the user), waits until it answers, runs the command, and
# stops it again. The desktop is one 800 x 700 output of a solid blue (58, 110, 165), with
# XWayland for X programs. GEMSTACK_SWAY_SCALE, a whole number (1 unless set), makes the output
# that many times as dense: n times 800 x 700 pixels at sway's scale n, the same 800 x 700 in
# the layout's own pixels; what sway scales up itself (a surface drawn at a lower scale) it
# smooths there, so that only a program drawing at the output's scale shows sharp.
#
# Usage: with_sway.sh native|xwayland POINTER COMMAND [ARGS...]
#   native    the program runs on Wayland itself (QT_QPA_PLATFORM=wayland)
#   xwayland  the program runs on X11 through XWayland (QT_QPA_PLATFORM=xcb)
#   POINTER   the tests' pointer client (pointer.c), which the headless seat needs for a mouse
#
# The command gets WAYLAND_DISPLAY (a full path), SWAYSOCK and DISPLAY (XWayland's), a private
# XDG_RUNTIME_DIR, GEMSTACK_WM=sway, GEMSTACK_PLATFORM (wayland or xcb) and GEMSTACK_POINTER.
# Skips (77) where sway, its tools or XWayland are not installed.
set -euo pipefail
mode="$1"
pointer="$2"
shift 2
case "$mode" in
native) platform=wayland ;;
xwayland) platform=xcb ;;
*)
    echo "with_sway.sh: no mode called $mode"
    exit 2
    ;;
esac
scale="${GEMSTACK_SWAY_SCALE:-1}"
case "$scale" in
'' | *[!0-9]* | 0*)
    echo "with_sway.sh: GEMSTACK_SWAY_SCALE must be a whole number from 1, not $scale"
    exit 2
    ;;
esac
for tool in sway swaymsg swaybg grim wtype Xwayland; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed: skipped"; exit 77; }
done

. "$(dirname "${BASH_SOURCE[0]}")/../support/desktop_session.sh"
desktop_session sway gemstack-sway
[ ${#as_user[@]} -eq 0 ] || chown "$user:" "$runtime"

output="mode 800x700"
if [ "$scale" -ne 1 ]; then
    output="mode $((800 * scale))x$((700 * scale)) scale $scale scale_filter linear"
fi
cat >"$work/config" <<CONFIG
output * $output bg #3a6ea5 solid_color
xwayland enable
exec env >$runtime/env.part && mv $runtime/env.part $runtime/env
CONFIG

"${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$runtime" XDG_RUNTIME_DIR="$runtime" \
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway --config "$work/config" >"$work/sway.log" 2>&1 &
compositor=$!
keyboard=
stop() {
    [ -z "$keyboard" ] || kill "$keyboard" 2>/dev/null || true
    kill "$compositor" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap stop EXIT

from_sway() { sed -n "s/^$1=//p" "$runtime/env"; }
sway_ready() {
    [ -s "$runtime/env" ] && SWAYSOCK="$(from_sway SWAYSOCK)" swaymsg -t get_version >/dev/null 2>&1
}
desktop_wait_until 100 "$compositor" "$work/sway.log" "sway did not start" sway_ready
export WAYLAND_DISPLAY="$runtime/$(from_sway WAYLAND_DISPLAY)"
export SWAYSOCK="$(from_sway SWAYSOCK)"
export DISPLAY="$(from_sway DISPLAY)"
export XDG_RUNTIME_DIR="$work/client"
unset WAYLAND_SOCKET
# XWayland starts with its first client: let that be now, not the program under test.
desktop_let_in_player
# A seat without a keyboard has no keyboard focus: a program's window would lose the focus, and
# be deactivated, each time a wtype call ends and takes its keyboard away. One keyboard stays on
# the seat for the session (it taps Shift once, to itself).
wtype -k Shift_L -s 86400000 &
keyboard=$!
for _ in $(seq 50); do
    swaymsg -t get_seats | grep -q '"type": "keyboard"' && break
    sleep 0.1
done
# The command's status is the script's: set -e ends the script with it, and the trap keeps it.
GEMSTACK_WM=sway GEMSTACK_PLATFORM="$platform" GEMSTACK_POINTER="$pointer" "$@"
