#!/usr/bin/env bash
# The build's settings of names and addresses: a value that is no application id, no web address
# or no mail address stops the configuration with a message naming the setting and the value; the
# addresses of the screenshots and the bug tracker reach the AppStream data.
set -euo pipefail
src="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
# One configuration per line: an application id, a home page and a mail address, all refused.
while read -r id homepage mail; do
    dir="$work/$RANDOM$RANDOM"
    if out="$(cmake -S "$src" -B "$dir" -G Ninja "-DGEMSTACK_APP_ID=$id" \
        "-DGEMSTACK_HOMEPAGE=$homepage" "-DGEMSTACK_MAIL=$mail" 2>&1)"; then
        echo "accepted $id $homepage $mail"
        failed=1
    fi
    for said in "GEMSTACK_APP_ID '$id' is no" "GEMSTACK_HOMEPAGE '$homepage' is no" \
        "GEMSTACK_MAIL '$mail' is no"; do
        grep -qF "$said" <<<"$out" || { echo "not said: $said"; failed=1; }
    done
    rm -rf "$dir"
done <<'CASES'
gemstack gemstack.example.org gemstack
org.gemstack ftp://gemstack.example.org/ gemstack@example
org.example.1gemstack https://example.org/a&b <gemstack@example.org>
org.example.gem-stack https://example.org/"x" gemstack@@example.org
CASES

# The screenshots' folder and the bug tracker: refused when no web address; by default under the
# home page, and where they are set, there, in the AppStream data.
for setting in GEMSTACK_SCREENSHOTS_URL GEMSTACK_BUGTRACKER; do
    dir="$work/$RANDOM$RANDOM"
    if out="$(cmake -S "$src" -B "$dir" -G Ninja "-D$setting=bugs.example.org" 2>&1)"; then
        echo "accepted $setting=bugs.example.org"
        failed=1
    fi
    grep -qF "$setting 'bugs.example.org' is no" <<<"$out" || { echo "not said: $setting"; failed=1; }
    rm -rf "$dir"
done
appstream() {
    dir="$work/$RANDOM$RANDOM"
    cmake -S "$src" -B "$dir" -G Ninja -DGEMSTACK_TESTS=OFF -DGEMSTACK_BENCH=OFF \
        -DGEMSTACK_APP_ID=net.example.stones.Gemstack "$@" >/dev/null
    cat "$dir/dist/net.example.stones.Gemstack.metainfo.xml"
    rm -rf "$dir"
}
expect() { # expect WHAT LINE: the AppStream data of the last configuration holds LINE
    grep -qF "$2" <<<"$data" || { echo "not in the AppStream data $1: $2"; failed=1; }
}
data="$(appstream -DGEMSTACK_HOMEPAGE=https://stones.example.net/gemstack/)"
expect "by default" '<url type="bugtracker">https://stones.example.net/gemstack/issues/</url>'
expect "by default" '<image>https://stones.example.net/gemstack/screenshots/play.png</image>'
data="$(appstream -DGEMSTACK_SCREENSHOTS_URL=https://media.example.net/shots/ \
    -DGEMSTACK_BUGTRACKER=https://bugs.example.net/stones)"
expect "as set" '<url type="bugtracker">https://bugs.example.net/stones</url>'
expect "as set" '<image>https://media.example.net/shots/bonus.png</image>'
exit $failed
