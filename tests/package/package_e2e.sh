#!/usr/bin/env bash
# Builds the Debian package, installs it, starts the installed launcher on a real X server and
# removes the package again. Needs root (apt); skipped (77) without it.
set -euo pipefail
src="$1"
work="$2"
[ "$(id -u)" -eq 0 ] || { echo "not root: skipped"; exit 77; }
if dpkg-query -W -f='${Status}' gemstack 2>/dev/null | grep -q "install ok installed"; then
    echo "a gemstack package is installed already: skipped"
    exit 77
fi

build="$work/package-build"
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGEMSTACK_TESTS=OFF \
    -DGEMSTACK_BENCH=OFF >/dev/null
cmake --build "$build" >/dev/null
(cd "$build" && cpack >/dev/null)
deb="$(ls "$build"/gemstack_*_amd64.deb)"

cleanup() { apt-get -o DPkg::Lock::Timeout=300 remove -y gemstack >/dev/null 2>&1 || true; rm -rf "$home"; }
home="$(mktemp -d)"
trap cleanup EXIT
apt-get -o DPkg::Lock::Timeout=300 install -y "$deb" >/dev/null

[ -x /usr/bin/gemstack ] && [ -x /usr/lib/gemstack/gemstack ] && [ -f /usr/lib/gemstack/libmpegdll.so ]
appstreamcli validate --no-net /usr/share/metainfo/org.example.gemstack.Gemstack.metainfo.xml
desktop-file-validate /usr/share/applications/org.example.gemstack.Gemstack.desktop

# The launcher makes the player's folder, links the data files into it and starts the game
# there; the game creates its top ten in it.
export HOME="$home" XDG_DATA_HOME="$home/data"
xvfb-run -a -s "-screen 0 800x700x24" bash -c '
    gemstack & pid=$!
    for i in $(seq 50); do [ -f "$XDG_DATA_HOME/gemstack/top10.gx" ] && break; sleep 0.2; done
    sleep 1
    kill $pid'
folder="$XDG_DATA_HOME/gemstack"
[ -L "$folder/charset.gx" ] || { echo "data files not linked into $folder"; exit 1; }
size=$(stat -c %s "$folder/top10.gx")
[ "$size" -eq 360 ] || { echo "top10.gx has $size bytes"; exit 1; }
echo "package e2e: ok"
