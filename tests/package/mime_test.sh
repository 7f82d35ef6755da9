#!/usr/bin/env bash
# Replays from the file manager, with the desktop's own parts: the build installed under a prefix
# of its own (`cmake --install`, which brings the prefix's shared-mime-info database and desktop
# entry cache up to date), then the real xdg-mime and gio clients on that prefix: a replay has the
# game's file type, by its name and by its magic, with the type's icon; the game's desktop entry
# opens it; and `gio open` starts the installed game watching it on a real X server. Last, the
# launcher's handling of the file it is given, with the program behind it replaced by a stand-in
# that says what it was started with.
# Usage: mime_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$1"
src="$2"
for tool in xdg-mime gio update-mime-database update-desktop-database xvfb-run xdotool; do
    command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
fail() { echo "$*"; exit 1; }

desktop="$(cd "$prefix/share/applications" && ls ./*.desktop)"
desktop="${desktop#./}"
desktop-file-validate "$prefix/share/applications/$desktop"
grep -qx 'MimeType=application/x-gemstack-replay;' "$prefix/share/applications/$desktop" ||
    fail "the desktop entry does not list the replay's type"
grep -qx 'Exec=gemstack %f' "$prefix/share/applications/$desktop" ||
    fail "the desktop entry does not pass the file"

# A desktop of the player's own, which knows only the prefix and the system's data.
export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config"
export XDG_DATA_DIRS="$prefix/share:/usr/share" XDG_CURRENT_DESKTOP=GNOME
export PATH="$prefix/games:$PATH"
mkdir -p "$HOME" "$work/files"
if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -O "$XDG_RUNTIME_DIR" ]; then
    export XDG_RUNTIME_DIR="$work/runtime"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
fi

# A short replay: a recorded game's first seconds, broken off there.
/usr/bin/python3 - "$src/tests/replay/replays/bot-2.replay" "$work/files/short game.replay" <<'PY'
import struct, sys, zlib
b = open(sys.argv[1], "rb").read()
pos = 14 + 6 + 8 + 3 + 4
for _ in range(10):
    pos += 1 + b[pos] + 4
count_at = pos
pos += 4
start = pos
count = ticks = 0
while ticks < 8:
    v, shift = 0, 0
    while True:
        x = b[pos]; pos += 1; v |= (x & 0x7f) << shift; shift += 7
        if not x & 0x80:
            break
    kind = b[pos]; pos += 1
    pos += {1: 0, 3: 0, 2: 1, 4: 1, 5: 1, 6: 1, 7: 4}[kind]
    count += 1
    ticks += kind == 3
body = b[:count_at] + struct.pack("<I", count) + b[start:pos] + struct.pack("<BiiB", 2, 0, 0, 11)
body = body[:10] + struct.pack("<I", len(body) + 4) + body[14:]
open(sys.argv[2], "wb").write(body + struct.pack("<I", zlib.crc32(body)))
PY
replay="$work/files/short game.replay"
cp "$replay" "$work/files/no-extension"

# The type, by the name and by the magic, its icon, and the game's entry for it.
for f in "$replay" "$work/files/no-extension"; do
    type="$(xdg-mime query filetype "$f")"
    [ "$type" = application/x-gemstack-replay ] || fail "xdg-mime gives $f the type '$type'"
done
gio info -a standard::icon "$replay" | grep -q 'standard::icon: application-x-gemstack-replay' ||
    fail "the replay's type has not its icon: $(gio info -a standard::icon "$replay")"
for size in 16x16 32x32 48x48 256x256 scalable; do
    ls "$prefix/share/icons/hicolor/$size/mimetypes/application-x-gemstack-replay".* >/dev/null
done
default="$(xdg-mime query default application/x-gemstack-replay)"
[ "$default" = "$desktop" ] || fail "xdg-mime opens replays with '$default', not $desktop"

# gio open, as a file manager opens a file: the installed game starts, watching it to its end,
# and writes no top ten of its own while it watches.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
cat >"$work/open.sh" <<'SH'
set -u
# The game opened as a player's desktop opens it: on the X server, not the tests' offscreen
# platform.
unset QT_QPA_PLATFORM
cd "$WORK/files"
gio open "short game.replay" >"$WORK/game.out" 2>&1
# A loaded machine starts a sanitized program slowly: wait for the end, and for the window, long.
for i in $(seq 900); do
    grep -q "replay ended" "$WORK/game.out" && break
    sleep 0.1
done
# The game's process, and the window it shows.
for pid in $(pgrep -x gemstack); do
    [ "$(readlink "/proc/$pid/exe")" = "$PREFIX/lib/games/gemstack/gemstack" ] || continue
    tr '\0' '\n' <"/proc/$pid/cmdline" >"$WORK/game.args"
    for try in $(seq 40); do
        xdotool search --onlyvisible --pid "$pid" >"$WORK/game.windows" 2>>"$WORK/xdotool.err" &&
            [ -s "$WORK/game.windows" ] && break
        sleep 0.5
    done
    kill "$pid"
    for i in $(seq 100); do [ -e "/proc/$pid" ] || break; sleep 0.1; done
done
SH
WORK="$work" PREFIX="$prefix" xvfb-run -a -s "-screen 0 800x700x24" bash "$work/open.sh"
[ -f "$work/game.args" ] || fail "gio open started no game: $(cat "$work/game.out")"
printf '%s\n' "$prefix/lib/games/gemstack/gemstack" --replay "$replay" | cmp -s - "$work/game.args" ||
    fail "the game was started as: $(cat "$work/game.args")"
grep -q "replay ended: score" "$work/game.out" || fail "the replay was not watched: $(cat "$work/game.out")"
[ -s "$work/game.windows" ] ||
    fail "the game showed no window: $(cat "$work/xdotool.err" "$work/game.out" 2>/dev/null)"
[ ! -e "$XDG_DATA_HOME/gemstack/top10.gx" ] || fail "watching wrote a top ten"

# The launcher hands the game the file it is given as an absolute path after --replay, made
# before it changes folder, so that no name becomes an option; anything else it passes on.
rm -f "$prefix/lib/games/gemstack/gemstack"
cat >"$prefix/lib/games/gemstack/gemstack" <<'SH'
#!/bin/sh
pwd
for a; do printf '%s\n' "$a"; done
SH
chmod +x "$prefix/lib/games/gemstack/gemstack"
cd "$work/files"
touch -- "-x.replay"
here="$work/files"
folder="$XDG_DATA_HOME/gemstack"
check() { # expected lines after the folder, then -- and the launcher's arguments
    local want=("$folder")
    while [ "$1" != -- ]; do want+=("$1"); shift; done
    shift
    local got
    got="$(gemstack "$@")"
    [ "$got" = "$(printf '%s\n' "${want[@]}")" ] ||
        fail "gemstack $* started the game as: $got"
}
check --replay "$here/short game.replay" -- "short game.replay"
check --replay "$here/-x.replay" -- -- -x.replay
check --replay "$here/-x.replay" -- --replay -x.replay
check --replay "$here/./-x.replay" -- ./-x.replay
check --replay "$replay" -- "$replay"
check --replay "$replay" -- --replay "$replay"
check -x.replay -- -x.replay
check --help -- --help
check -- # no file: a game
echo "replays from the file manager: ok"
