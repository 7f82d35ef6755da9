#!/bin/sh
# The program's command line, read whole by the game before the toolkit starts: its own options
# answer without a display, every form of a file to watch takes the name as it is (also one the
# toolkit would take for an option of its own), and anything else is refused with the usage.
# usage: options.sh GAME VERSION
game=$1
case $game in /*) ;; *) game=$PWD/$game ;; esac
version=$2
work=$(mktemp -d)
out=$work/out
err=$work/err
trap 'rm -rf "$work"' EXIT
fail() {
    echo "$*" >&2
    exit 1
}
usage="usage: gemstack [--replay FILE | FILE | -- FILE | --race FILE | --help | --version]"

# STATUS STREAM TEXT ARGS...: the status, and the text in that stream (out or err), not in the
# other. Run with no display at all: an answer or a refusal needs none.
expect() {
    status=$1 stream=$2 text=$3
    shift 3
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 60 "$game" "$@" >"$out" 2>"$err"
    got=$?
    said="stdout: $(cat "$out") stderr: $(cat "$err")"
    [ "$got" -eq "$status" ] || fail "gemstack $*: status $got, not $status: $said"
    if [ "$stream" = out ]; then in=$out other=$err; else in=$err other=$out; fi
    grep -qF -- "$text" "$in" || fail "gemstack $*: no \"$text\" in std$stream: $said"
    ! grep -qF -- "$text" "$other" || fail "gemstack $*: \"$text\" in the wrong stream: $said"
}

# FILE ARGS...: the game tries to watch FILE, named as it was given. The file does not exist, so
# the game says so on the error stream and then waits in the error box, offscreen, and is ended.
expect_watch() {
    file=$1
    shift
    QT_QPA_PLATFORM=offscreen "$game" "$@" >"$out" 2>"$err" &
    pid=$!
    i=0
    while ! grep -qF -- "The replay \"$file\" cannot be played: File not found" "$err"; do
        i=$((i + 1))
        if [ $i -gt 600 ] || ! kill -0 $pid 2>/dev/null; then
            kill $pid 2>/dev/null
            wait $pid
            fail "gemstack $*: does not watch \"$file\": status $?, stderr: $(cat "$err")"
        fi
        sleep 0.1
    done
    kill $pid
    { wait $pid; } 2>/dev/null
}

# status; stream; text; arguments, split at spaces. A refusal gives the usage too.
while IFS=';' read -r status stream text args; do
    # shellcheck disable=SC2086 # the arguments are words
    expect "$status" "$stream" "$text" $args
    [ "$status" -ne 2 ] || grep -qF -- "$usage" "$err" || fail "gemstack $args: no usage: $(cat "$err")"
done <<TABLE
0;out;$usage;--help
0;out;Gemstack $version;--version
2;err;gemstack: --help: it comes alone;--help --version
2;err;gemstack: --version: it comes alone;a.replay --version
2;err;gemstack: --replays: not an option of the game;--replays x
2;err;gemstack: -reverse: not an option of the game;-reverse
2;err;gemstack: -platform: not an option of the game;-platform offscreen --help
2;err;gemstack: -: not an option of the game;-
2;err;gemstack: --replay: no file follows it;--replay
2;err;gemstack: --: no file follows it;--
2;err;gemstack: second.replay: only one replay can be watched at a time;--replay first.replay --replay second.replay
2;err;gemstack: second.replay: only one replay can be watched at a time;first.replay second.replay
2;err;gemstack: -x: only one replay can be watched at a time;-- first.replay -x
2;err;gemstack: --race: no file follows it;--race
2;err;gemstack: second.replay: only one replay can be raced at a time, and none watched;--race first.replay second.replay
2;err;gemstack: second.replay: only one replay can be raced at a time, and none watched;first.replay --race second.replay
TABLE

# Every form of a file, with the names the toolkit would have taken for its own options.
cd "$work" || fail "no folder to work in"
expect_watch -reverse --replay -reverse
expect_watch -style -- -style
expect_watch --help --replay --help
expect_watch "a name with spaces.replay" "a name with spaces.replay"
expect_watch "a name with spaces.replay" --replay "a name with spaces.replay"
expect_watch x.replay x.replay
expect_watch -reverse --race -reverse
echo "the command line is read as it should be"
