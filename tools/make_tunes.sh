#!/bin/sh
# Renders the three tunes from the note tables in gen/tunes.py into
# resources/data/*.mp3: fluidsynth with Debian's General MIDI sound font,
# then lame; mpg123 decodes the result again to check for clipping.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")

need=""
[ -x /usr/bin/python3 ] || need="$need python3"
command -v fluidsynth >/dev/null 2>&1 || need="$need fluidsynth"
[ -f /usr/share/sounds/sf2/FluidR3_GM.sf2 ] || need="$need fluid-soundfont-gm"
command -v lame >/dev/null 2>&1 || need="$need lame"
command -v mpg123 >/dev/null 2>&1 || need="$need mpg123"
if [ -n "$need" ]; then
    apt-get install -y $need || { apt-get update && apt-get install -y $need; }
fi

cd "$here/gen"
PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 make_tunes.py "$root"
