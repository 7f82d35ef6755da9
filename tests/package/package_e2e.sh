#!/usr/bin/env bash
# Builds the Debian package, checks it with lintian, installs it, starts the installed launcher on
# a real X server and removes the package again. Needs root (apt); skipped (77) without it.
set -euo pipefail
src="$1"
work="$2"
[ "$(id -u)" -eq 0 ] || { echo "not root (the package is installed with apt): skipped"; exit 77; }
if dpkg-query -W -f='${Status}' gemstack 2>/dev/null | grep -q "install ok installed"; then
    echo "a gemstack package is installed already: skipped"
    exit 77
fi

# Built as a distributor builds it, with names and addresses of its own: the package, its files
# and the program take them all.
id=net.example.stones.Gemstack
homepage=https://stones.example.net/gemstack/
mail=stones@example.net
deb="$(bash "$src/scripts/package.sh" "$work/package-build" -DGEMSTACK_APP_ID=$id \
    -DGEMSTACK_HOMEPAGE=$homepage -DGEMSTACK_MAIL=$mail)"

# Debian's own checker: no errors, no warnings.
lintian --fail-on error,warning "$deb" || { echo "lintian finds fault with $deb"; exit 1; }
depends="$(dpkg-deb -f "$deb" Depends)"
case "$depends" in
    *"libmpg123-0 (>="*"libqt6widgets6 (>="*) ;;
    *) echo "the dependencies are not those of the binaries: $depends"; exit 1 ;;
esac
# Qt's platforms for X11 and for Wayland desktops without an X server.
case ", $depends," in
    *", qt6-qpa-plugins,"*) ;;
    *) echo "no X11 platform among the dependencies: $depends"; exit 1 ;;
esac
case ", $depends," in
    *", qt6-wayland,"*) ;;
    *) echo "no Wayland platform among the dependencies: $depends"; exit 1 ;;
esac
[ "$(dpkg-deb -f "$deb" Homepage)" = "$homepage" ] || { echo "not the home page given"; exit 1; }
case "$(dpkg-deb -f "$deb" Maintainer)" in
    *"<$mail>") ;;
    *) echo "not the mail address given: $(dpkg-deb -f "$deb" Maintainer)"; exit 1 ;;
esac

cleanup() { apt-get -o DPkg::Lock::Timeout=300 remove -y gemstack >/dev/null 2>&1 || true; rm -rf "$home"; }
home="$(mktemp -d)"
trap cleanup EXIT
apt-get -o DPkg::Lock::Timeout=300 install -y "$deb" >/dev/null

[ -x /usr/games/gemstack ] && [ -x /usr/lib/games/gemstack/gemstack ] &&
    [ -f /usr/lib/games/gemstack/libmpegdll.so ] && [ -f /usr/share/games/gemstack/charset.gx ]
# SDL's library, which the program loads for its gamepads, comes with the package.
case "$depends" in
    *"libsdl2-2.0-0 (>="*) ;;
    *) echo "the package does not depend on SDL's library: $depends"; exit 1 ;;
esac
# The installed binaries look for libraries only beside themselves and in the system's folders.
bash "$src/tests/package/runpath_check.sh" /usr/lib/games/gemstack
# The AppStream data as the stores read it, its screenshots made by the package's build.
bash "$src/tests/package/metainfo_test.sh" "/usr/share/metainfo/$id.metainfo.xml" \
    "$work/package-build/dist/screenshots"
desktop="/usr/share/applications/$id.desktop"
desktop-file-validate "$desktop"
# The desktop entry, its window, its icon, the AppStream data and the addresses agree.
grep -qx "StartupWMClass=$id" "$desktop" && grep -qx "Icon=$id" "$desktop" ||
    { echo "the desktop entry does not name the window's class and icon $id"; exit 1; }
grep -q "<id>$id</id>" "/usr/share/metainfo/$id.metainfo.xml" &&
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" \
        "/usr/share/metainfo/$id.metainfo.xml" &&
    grep -q "<url type=\"homepage\">$homepage</url>" "/usr/share/metainfo/$id.metainfo.xml" &&
    grep -q "<url type=\"bugtracker\">${homepage}issues/</url>" \
        "/usr/share/metainfo/$id.metainfo.xml" &&
    grep -q "<image>${homepage}screenshots/play.png</image>" \
        "/usr/share/metainfo/$id.metainfo.xml" ||
    { echo "the AppStream data does not name $id and $homepage"; exit 1; }
[ -f "/usr/share/icons/hicolor/48x48/apps/$id.png" ] || { echo "no icon named $id"; exit 1; }
grep -q "$mail" /usr/share/doc/gemstack/copyright || { echo "copyright without $mail"; exit 1; }
# Replays: the file type and its icon, which the package's triggers put into the desktop's
# databases, and the game's entry opens it.
[ -f "/usr/share/mime/packages/$id.xml" ] &&
    [ -f /usr/share/icons/hicolor/48x48/mimetypes/application-x-gemstack-replay.png ] ||
    { echo "no file type or icon for replays"; exit 1; }
grep -qx 'MimeType=application/x-gemstack-replay;' "$desktop" ||
    { echo "the desktop entry does not open replays"; exit 1; }
if command -v xdg-mime >/dev/null && command -v gio >/dev/null; then
    cp "$src/tests/replay/replays/bot-2.replay" "$home/game.replay"
    type="$(XDG_CURRENT_DESKTOP=GNOME xdg-mime query filetype "$home/game.replay")"
    [ "$type" = application/x-gemstack-replay ] || { echo "a replay's type is '$type'"; exit 1; }
    default="$(XDG_CURRENT_DESKTOP=GNOME HOME="$home" xdg-mime query default "$type")"
    [ "$default" = "$id.desktop" ] || { echo "replays open with '$default'"; exit 1; }
    rm "$home/game.replay"
fi
# (The program's own use of them shows under sway below: its window carries the id.)
grep -qF "$id" /usr/lib/games/gemstack/libmpegdll.so ||
    { echo "the decoder library does not name the sound stream $id"; exit 1; }

# The launcher, started by an ordinary user, makes the player's folder, links the data files into
# it and starts the game there; the game creates its top ten in it.
chown nobody: "$home"
export HOME="$home" XDG_DATA_HOME="$home/data"
xvfb-run -a -s "-screen 0 800x700x24 -ac" runuser -u nobody -- env HOME="$HOME" bash -c '
    /usr/games/gemstack & pid=$!
    for i in $(seq 50); do [ -f "$XDG_DATA_HOME/gemstack/top10.gx" ] && break; sleep 0.2; done
    sleep 1
    kill $pid'
folder="$XDG_DATA_HOME/gemstack"
[ "$(readlink "$folder/charset.gx")" = /usr/share/games/gemstack/charset.gx ] ||
    { echo "data files not linked into $folder"; exit 1; }
[ "$(stat -c %U "$folder/top10.gx")" = nobody ] || { echo "top10.gx is not the player's"; exit 1; }
size=$(stat -c %s "$folder/top10.gx")
[ "$size" -eq 360 ] || { echo "top10.gx has $size bytes"; exit 1; }

# A Wayland desktop with no X server at all: sway, headless, without XWayland. The launcher starts
# the game there natively, and sway knows its window by the desktop entry's id.
if command -v sway >/dev/null && command -v swaymsg >/dev/null; then
    wl="$home/wayland"
    mkdir -p -m 700 "$wl/runtime"
    printf 'xwayland disable\n' >"$wl/sway.conf"
    chown -R nobody: "$wl"
    runuser -u nobody -- env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$wl/runtime" \
        XDG_DATA_HOME="$wl/data" XDG_SESSION_TYPE=wayland ID="$id" WL="$wl" bash -c '
        WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
            sway -c "$WL/sway.conf" >"$WL/sway.log" 2>&1 & sway=$!
        for i in $(seq 50); do
            socket="$(cd "$XDG_RUNTIME_DIR" && ls wayland-? 2>/dev/null | head -1)"
            ipc="$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock 2>/dev/null | head -1)"
            [ -n "$socket" ] && [ -n "$ipc" ] && break
            sleep 0.2
        done
        WAYLAND_DISPLAY="$socket" /usr/games/gemstack >"$WL/game.log" 2>&1 & game=$!
        for i in $(seq 100); do
            swaymsg -s "$ipc" -t get_tree 2>/dev/null | grep -q "\"app_id\": \"$ID\"" &&
                { touch "$WL/found"; break; }
            kill -0 $game 2>/dev/null || break
            sleep 0.2
        done
        kill $game $sway 2>/dev/null
        wait'
    [ -f "$wl/found" ] || { echo "no window of app id $id under sway without an X server:";
        cat "$wl/sway.log" "$wl/game.log"; exit 1; }
    [ -f "$wl/data/gemstack/top10.gx" ] || { echo "the game did not start under sway"; exit 1; }
fi
echo "package e2e: ok"
