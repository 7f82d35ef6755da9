#!/bin/sh
# Draws every picture, the font and its metrics, the intro outline and the
# program icons into resources/. Needs only Debian's Python with PIL.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")

need=""
[ -x /usr/bin/python3 ] || need="$need python3"
/usr/bin/python3 -c "import PIL" 2>/dev/null || need="$need python3-pil"
if [ -n "$need" ]; then
    apt-get install -y $need || { apt-get update && apt-get install -y $need; }
fi

PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 "$here/gen/make_skin.py" "$root"
echo "skin written to $root/resources"
