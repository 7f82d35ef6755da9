#!/bin/sh
# Makes every resource of the game again: pictures, font, outline, icons,
# tunes and the help document. The output is committed under resources/.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
sh "$here/make_skin.sh"
sh "$here/make_tunes.sh"
sh "$here/make_help.sh"
