#!/bin/sh
# Makes the resources of the game again: pictures, font, outline, icons
# and tunes. The output is committed under resources/; the help document is
# written by hand in resources/data/Gemstack.html.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
sh "$here/make_skin.sh"
sh "$here/make_tunes.sh"
