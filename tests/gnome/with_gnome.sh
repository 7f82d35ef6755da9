#!/usr/bin/env bash
# Runs a command on GNOME's own compositor, gnome-shell over mutter, headless: starts it as an
# ordinary user with a session bus of its own, waits until it answers and has left the overview
# it starts in, runs the command, and stops it again. The desktop is one 1024 x 768 virtual
# monitor of a solid blue (58, 110, 165) below the shell's top bar, with XWayland for X programs.
#
# Usage: with_gnome.sh native|xwayland COMMAND [ARGS...]
#   native    the program runs on Wayland itself (QT_QPA_PLATFORM=wayland)
#   xwayland  the program runs on X11 through XWayland (QT_QPA_PLATFORM=xcb)
#
# The command gets WAYLAND_DISPLAY (a full path), DISPLAY and XAUTHORITY (XWayland's), the
# session bus (DBUS_SESSION_BUS_ADDRESS), a private XDG_RUNTIME_DIR, XDG_CURRENT_DESKTOP=GNOME,
# GEMSTACK_WM=gnome, GEMSTACK_PLATFORM (wayland or xcb) and GEMSTACK_DESKTOP_FILES, a folder the
# shell writes its screenshots into. The tests reach the shell through its Eval call, which the tests' extension
# (extension/) opens. Skips (77) where gnome-shell, dbus-daemon or XWayland are not installed.
#
# The shell asks the system bus for logind wherever systemd's seats folder exists and dies
# without an answer: a private system bus lets it start.
set -euo pipefail
mode="$1"
shift
case "$mode" in
native) platform=wayland ;;
xwayland) platform=xcb ;;
*)
    echo "with_gnome.sh: no mode called $mode"
    exit 2
    ;;
esac
for tool in gnome-shell dbus-daemon gdbus Xwayland xhost; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed: skipped"; exit 77; }
done
# The tests speak to the compositor over D-Bus from the system's Python.
/usr/bin/python3 -c "import gi" 2>/dev/null || { echo "python3-gi is not installed: skipped"; exit 77; }
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

. "$(dirname "${BASH_SOURCE[0]}")/../support/desktop_session.sh"
desktop_session gnome gemstack-desk
if [ ${#as_user[@]} -gt 0 ]; then
    # mutter's XWayland wants the X sockets' folder as a system makes it: root's, open to all,
    # sticky; it refuses one that an ordinary user's server made first.
    mkdir -p /tmp/.X11-unix
    chown root:root /tmp/.X11-unix
    chmod 1777 /tmp/.X11-unix
fi

# The player's settings: no hot corner (the pointer parked at (0, 0) would open the overview), no
# banners over the windows, a plain desktop, and the tests' extension.
mkdir -p "$runtime/.config/glib-2.0/settings" "$runtime/.local/share/gnome-shell/extensions"
cat >"$runtime/.config/glib-2.0/settings/keyfile" <<SETTINGS
[org/gnome/desktop/interface]
enable-hot-corners=false
enable-animations=false
[org/gnome/desktop/notifications]
show-banners=false
[org/gnome/desktop/background]
picture-options='none'
primary-color='#3a6ea5'
color-shading-type='solid'
[org/gnome/shell]
enabled-extensions=['gemstack-tests@gemstack.example.org']
welcome-dialog-last-shown-version='999'
SETTINGS
cp -r "$here/extension" "$runtime/.local/share/gnome-shell/extensions/gemstack-tests@gemstack.example.org"
[ ${#as_user[@]} -eq 0 ] || chown -R "$user:" "$runtime"

desktop_stop_on_exit
desktop_bus system "$runtime/system-bus"
desktop_bus session "$runtime/session-bus"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$runtime/session-bus"
"${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$runtime" XDG_RUNTIME_DIR="$runtime" \
    DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" \
    DBUS_SYSTEM_BUS_ADDRESS="unix:path=$runtime/system-bus" GSETTINGS_BACKEND=keyfile \
    gnome-shell --headless --wayland --virtual-monitor 1024x768 >"$work/shell.log" 2>&1 &
pids+=($!)
shell=$!

ask() {
    gdbus call --session -d org.gnome.Shell -o /org/gnome/Shell -m org.gnome.Shell.Eval "$1" \
        2>/dev/null
}
# Started: the shell answers (the extension is on), has done its start-up and left the overview.
shell_ready() {
    ask 'imports.ui.main.layoutManager._startingUp' | grep -q "(true, 'false')" || return 1
    ask 'imports.ui.main.overview.hide()' >/dev/null
    ask 'imports.ui.main.overview.visible' | grep -q "(true, 'false')"
}
desktop_wait_until 150 "$shell" "$work/shell.log" "gnome-shell did not start" shell_ready
export WAYLAND_DISPLAY="$runtime/$(sed -n "s/.*Using Wayland display name '\(.*\)'.*/\1/p" "$work/shell.log")"
export DISPLAY="$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$work/shell.log")"
export XAUTHORITY="$(ls "$runtime"/.mutter-Xwaylandauth.* | head -1)"
export XDG_RUNTIME_DIR="$work/client"
unset WAYLAND_SOCKET
# XWayland lets in only the shell's user; the tests run as root, which takes the player's part.
"${as_user[@]}" env DISPLAY="$DISPLAY" XAUTHORITY="$XAUTHORITY" \
    xhost "+si:localuser:$(id -un)" >/dev/null
# The command's status is the script's: set -e ends the script with it, and the trap keeps it.
# The desktop is named as a GNOME session names it to the programs started in it.
XDG_CURRENT_DESKTOP=GNOME GEMSTACK_WM=gnome GEMSTACK_PLATFORM="$platform" \
    GEMSTACK_DESKTOP_FILES="$runtime" "$@"
