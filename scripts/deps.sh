#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, and says which. Needs no
# privilege when all are present; otherwise it installs them as root, or through sudo.
set -euo pipefail
packages=(
    # file: the package build reads the program's library needs with it
    build-essential cmake ninja-build pkg-config file
    # Qt's X11 platform, and its Wayland platform for desktops without an X server
    qt6-base-dev qt6-qpa-plugins qt6-wayland libgl-dev libx11-dev libxcb1-dev
    # the screens' names, sizes and free areas, read before the toolkit starts
    libxrandr-dev
    libmpg123-dev mpg123 lame
    # gamepads: SDL's game-controller API (its joystick subsystem only)
    libsdl2-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    clang-format
    # imagemagick: the build makes the software stores' screenshots with it, and the tests take
    # pictures of the X server's screen
    xvfb xauth xdotool imagemagick x11-utils python3 python3-pil
)
if [ "${1:-}" = "--test" ]; then
    packages+=(git clang-14 libclang-rt-14-dev appstream desktop-file-utils
        pulseaudio pulseaudio-utils openbox lintian python3-numpy
        # a Wayland compositor, its tools and XWayland; the tests' pointer client builds against
        # the Wayland client library
        sway swaybg grim wtype xwayland x11-xserver-utils libwayland-dev
        # GNOME's and KDE's own compositors, headless; the tests reach GNOME's shell and KWin
        # over D-Bus from Python, and drive KWin's seat through its fake input interface
        gnome-shell mutter kwin-wayland plasma-wayland-protocols python3-gi
        # PipeWire as today's desktops run it, on a session bus of the test's own
        pipewire wireplumber pipewire-pulse dbus-daemon
        # the desktop's own file types and the clients that open a replay with the game
        shared-mime-info xdg-utils libglib2.0-bin
        # the cursor the X server shows, read back by the scale tests
        libxfixes-dev)
fi
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing the missing Debian packages: ${missing[*]}" >&2
if [ "$(id -u)" -eq 0 ]; then
    as_root=()
elif command -v sudo >/dev/null; then
    as_root=(sudo)
else
    echo "sudo is not installed: as root, run: apt-get install ${missing[*]}" >&2
    exit 1
fi
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y --no-install-recommends "${missing[@]}"
