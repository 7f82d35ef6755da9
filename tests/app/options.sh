#!/bin/sh
# The program's command line: its own options, the toolkit's (which go to the toolkit and are
# taken out before the program reads the rest), and one it does not know.
# usage: options.sh GAME
game=$1
fail() {
    echo "$*" >&2
    exit 1
}
expect() { # STATUS TEXT ARGS...: the status, and the text somewhere in what the program wrote
    status=$1 text=$2
    shift 2
    out=$("$game" "$@" 2>&1)
    got=$?
    [ "$got" -eq "$status" ] || fail "gemstack $*: status $got, not $status: $out"
    case $out in *"$text"*) ;; *) fail "gemstack $*: no \"$text\" in: $out" ;; esac
}
expect 0 "usage: gemstack [--replay FILE]" --help
expect 0 "usage: gemstack [--replay FILE]" -platform offscreen --help
expect 0 "usage: gemstack [--replay FILE]" --help -name other
expect 2 "gemstack: --replays: not an option of the game" --replays x
expect 2 "gemstack: -platformx: not an option of the game" -platformx
echo "the options are read as they should be"
