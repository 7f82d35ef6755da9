#!/usr/bin/env bash
# The launcher as it is installed, before a stand-in for the game: each command line a player or
# the file manager gives reaches the game in the form it takes, a file's path made absolute from
# the folder the player is in (no suffix needed, spaces and a leading "-" kept), and the game
# starts in the player's own folder with the shipped files linked into it.
# Usage: launcher_test.sh LAUNCHER_SOURCE
set -euo pipefail
source="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/prefix/games" "$work/prefix/lib/games/gemstack" "$work/prefix/share/games/gemstack" \
    "$work/here" "$work/data"
sed -e 's|@GEMSTACK_SHARE_DIR@|share/games/gemstack|' -e 's|@GEMSTACK_LIB_DIR@|lib/games/gemstack|' \
    "$source" >"$work/prefix/games/gemstack"
chmod +x "$work/prefix/games/gemstack"
echo metrics >"$work/prefix/share/games/gemstack/charset.gx"
# The stand-in writes where it runs and each argument on a line of its own.
cat >"$work/prefix/lib/games/gemstack/gemstack" <<'GAME'
#!/bin/sh
pwd -P >"$OUT"
for a in "$@"; do printf '%s\n' "$a" >>"$OUT"; done
GAME
chmod +x "$work/prefix/lib/games/gemstack/gemstack"
here="$(cd "$work/here" && pwd -P)"
home="$work/data/gemstack"
failed=0
check() { # expected lines (after the folder) | arguments...
    local want="$1"
    shift
    (cd "$work/here" && OUT="$work/out" XDG_DATA_HOME="$work/data" "$work/prefix/games/gemstack" "$@")
    local got
    got="$(tail -n +2 "$work/out")"
    if [ "$got" != "$want" ] || [ "$(head -n 1 "$work/out")" != "$(cd "$home" && pwd -P)" ]; then
        echo "FAILED: gemstack $* gave:"; cat "$work/out"; echo "wanted (in $home):"; echo "$want"
        failed=1
    fi
}
nl=$'\n'
check "--replay${nl}$here/mygame" mygame
check "--replay${nl}$here/a b.replay" "a b.replay"
check "--replay${nl}$here/x.replay" --replay x.replay
check "--replay${nl}/elsewhere/x.replay" --replay /elsewhere/x.replay
check "--replay${nl}$here/-x.replay" -- -x.replay
check "--help" --help
check "-reverse" -reverse
check "" 
check "a${nl}b" a b
[ "$(readlink "$home/charset.gx")" = "$work/prefix/share/games/gemstack/charset.gx" ] || {
    echo "FAILED: the shipped files are not linked into the player's folder"; failed=1; }
[ $failed -eq 0 ] && echo "the launcher hands every form on"
exit $failed
