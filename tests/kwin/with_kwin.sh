#!/usr/bin/env bash
# Runs a command on KDE's own compositor, kwin_wayland, on a virtual 1024 x 768 output: starts it
# as an ordinary user with a session bus of its own, waits until it answers, runs the command,
# and stops it again. Without a Plasma shell the desktop is black; XWayland serves X programs.
#
# Usage: with_kwin.sh native|xwayland INPUT COMMAND [ARGS...]
#   native    the program runs on Wayland itself (QT_QPA_PLATFORM=wayland)
#   xwayland  the program runs on X11 through XWayland (QT_QPA_PLATFORM=xcb)
#   INPUT     the tests' input client (fake_input.c): the virtual seat has no pointer or keyboard
#
# The command gets WAYLAND_DISPLAY (a full path), DISPLAY (XWayland's), the session bus
# (DBUS_SESSION_BUS_ADDRESS), a private XDG_RUNTIME_DIR, GEMSTACK_WM=kwin, GEMSTACK_PLATFORM
# (wayland or xcb), GEMSTACK_INPUT, GEMSTACK_DESKTOP_LOG (KWin's output, where the scripts the
# tests load print) and GEMSTACK_DESKTOP_USER (the user to run the input client as: KWin hands
# its fake input only to its own user's programs, or to none when that user is not known).
# Skips (77) where kwin_wayland, dbus-daemon or XWayland are not installed.
set -euo pipefail
mode="$1"
input="$2"
shift 2
case "$mode" in
native) platform=wayland ;;
xwayland) platform=xcb ;;
*)
    echo "with_kwin.sh: no mode called $mode"
    exit 2
    ;;
esac
for tool in kwin_wayland dbus-daemon gdbus Xwayland xhost; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed: skipped"; exit 77; }
done

# The tests speak to the compositor over D-Bus from the system's Python.
/usr/bin/python3 -c "import gi" 2>/dev/null || { echo "python3-gi is not installed: skipped"; exit 77; }
. "$(dirname "${BASH_SOURCE[0]}")/../support/desktop_session.sh"
desktop_session kwin gemstack-desk
# Debian's binary carries a file capability that a container's bounding set may lack, and then
# it does not even start: a plain copy runs without it, as KWin does where it is not granted.
cp "$(command -v kwin_wayland)" "$work/kwin_wayland"
# The input client runs as KWin's user, who may not enter the folders of the build (a home folder
# of mode 0700, /root): it runs from a copy in $work, open to all.
cp "$input" "$work/fake_input"
chmod 755 "$work/fake_input"
input="$work/fake_input"
# KWin runs this once it is up, with the displays it serves in its environment.
cat >"$work/started.sh" <<STARTED
#!/bin/sh
env >$runtime/env.part && mv $runtime/env.part $runtime/env
STARTED
chmod 755 "$work/started.sh"
[ ${#as_user[@]} -eq 0 ] || chown -R "$user:" "$runtime"

desktop_stop_on_exit
desktop_bus session "$runtime/bus"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$runtime/bus"
"${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$runtime" XDG_RUNTIME_DIR="$runtime" \
    DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 \
    KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 \
    "$work/kwin_wayland" --virtual --width 1024 --height 768 --xwayland --no-lockscreen \
    --no-global-shortcuts --no-kactivities --socket wayland-0 "$work/started.sh" \
    >"$work/kwin.log" 2>&1 &
pids+=($!)
compositor=$!
kwin_ready() {
    [ -s "$runtime/env" ] &&
        gdbus call --session -d org.kde.KWin -o /KWin -m org.kde.KWin.currentDesktop >/dev/null 2>&1
}
desktop_wait_until 150 "$compositor" "$work/kwin.log" "kwin_wayland did not start" kwin_ready
from_kwin() { sed -n "s/^$1=//p" "$runtime/env"; }
export WAYLAND_DISPLAY="$runtime/$(from_kwin WAYLAND_DISPLAY)"
export DISPLAY="$(from_kwin DISPLAY)"
export XDG_RUNTIME_DIR="$work/client"
unset WAYLAND_SOCKET
desktop_let_in_player
# The command's status is the script's: set -e ends the script with it, and the trap keeps it.
GEMSTACK_WM=kwin GEMSTACK_PLATFORM="$platform" GEMSTACK_INPUT="$input" \
    GEMSTACK_DESKTOP_LOG="$work/kwin.log" GEMSTACK_DESKTOP_USER="$user" "$@"
