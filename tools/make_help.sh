#!/bin/sh
# Ships the help document, written by hand in help/, beside the program.
# The program opens it at the topic "Hlp_Welcome_to", so that anchor must stay.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
src="$here/help/Gemstack.html"
grep -q 'name="Hlp_Welcome_to"' "$src" || { echo "help: topic Hlp_Welcome_to is missing" >&2; exit 1; }
mkdir -p "$root/resources/data"
cp "$src" "$root/resources/data/Gemstack.html"
echo "help written to $root/resources/data/Gemstack.html"
