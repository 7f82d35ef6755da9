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

deb="$(bash "$src/scripts/package.sh" "$work/package-build")"

# Debian's own checker: no errors, no warnings.
lintian --fail-on error,warning "$deb" || { echo "lintian finds fault with $deb"; exit 1; }
depends="$(dpkg-deb -f "$deb" Depends)"
case "$depends" in
    *"libmpg123-0 (>="*"libqt6widgets6 (>="*) ;;
    *) echo "the dependencies are not those of the binaries: $depends"; exit 1 ;;
esac

cleanup() { apt-get -o DPkg::Lock::Timeout=300 remove -y gemstack >/dev/null 2>&1 || true; rm -rf "$home"; }
home="$(mktemp -d)"
trap cleanup EXIT
apt-get -o DPkg::Lock::Timeout=300 install -y "$deb" >/dev/null

[ -x /usr/games/gemstack ] && [ -x /usr/lib/games/gemstack/gemstack ] &&
    [ -f /usr/lib/games/gemstack/libmpegdll.so ] && [ -f /usr/share/games/gemstack/charset.gx ]
# The installed binaries look for libraries only beside themselves and in the system's folders.
bash "$src/tests/package/runpath_check.sh" /usr/lib/games/gemstack
appstreamcli validate --no-net /usr/share/metainfo/org.example.gemstack.Gemstack.metainfo.xml
desktop-file-validate /usr/share/applications/org.example.gemstack.Gemstack.desktop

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
echo "package e2e: ok"
