#!/bin/sh
# The program's command line: its own options, the toolkit's (which go to the toolkit and are
# taken out before the program reads the rest), one it does not know, and --replay without its
# file or twice. The usage goes to the output when asked for, to the error stream with a refusal.
# usage: options.sh GAME
game=$1
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
fail() {
    echo "$*" >&2
    exit 1
}
# STATUS STREAM TEXT ARGS...: the status, and the text in that stream (out or err), not in the
# other (where the toolkit may have a word of its own).
expect() {
    status=$1 stream=$2 text=$3
    shift 3
    # A refusal is immediate; a file let through would open the error box, which waits.
    timeout 60 "$game" "$@" >"$out" 2>"$err"
    got=$?
    said="stdout: $(cat "$out") stderr: $(cat "$err")"
    [ "$got" -eq "$status" ] || fail "gemstack $*: status $got, not $status: $said"
    if [ "$stream" = out ]; then in=$out other=$err; else in=$err other=$out; fi
    grep -qF -- "$text" "$in" || fail "gemstack $*: no \"$text\" in std$stream: $said"
    ! grep -qF -- "$text" "$other" || fail "gemstack $*: \"$text\" in the wrong stream: $said"
}
usage="usage: gemstack [--replay FILE]"
expect 0 out "$usage" --help
expect 0 out "$usage" -platform offscreen --help
expect 0 out "$usage" --help -name other
expect 2 err "gemstack: --replays: not an option of the game" --replays x
expect 2 err "$usage" --replays x
expect 2 err "gemstack: -platformx: not an option of the game" -platformx
# --replay needs its file, and takes one only: neither is let through to the game.
expect 2 err "gemstack: --replay: no file follows it" --replay
expect 2 err "$usage" --replay
expect 2 err "gemstack: --replay: no file follows it" -platform offscreen --replay
expect 2 err "gemstack: --replay: only one replay can be watched at a time" \
    --replay first.replay --replay second.replay
expect 2 err "$usage" --replay first.replay --replay second.replay
expect 2 err "gemstack: second.replay: not an option of the game" --replay first.replay second.replay
echo "the options are read as they should be"
