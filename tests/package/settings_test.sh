#!/usr/bin/env bash
# The build's settings of names and addresses: a value that is no application id, no web address
# or no mail address stops the configuration with a message naming the setting and the value.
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
exit $failed
