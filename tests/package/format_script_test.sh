#!/usr/bin/env bash
# The formatting command on a tree of its own: --check fails on a file out of form, new or
# committed, and changes nothing; without it the files take the form, and --check passes.
# Usage: format_script_test.sh SOURCE_DIR
set -euo pipefail
src="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/scripts" "$work/game"
cp "$src/scripts/format.sh" "$src/scripts/deps.sh" "$src/.clang-format" "$work/"
mv "$work/format.sh" "$work/deps.sh" "$work/scripts/"
printf 'int  Committed( int a ){return a;}\n' >"$work/game/committed.cpp"
printf 'struct  TNew{int  X;};\n' >"$work/game/new.h"
git -C "$work" init -q
git -C "$work" add scripts .clang-format game/committed.cpp
before="$(cat "$work"/game/*)"
if bash "$work/scripts/format.sh" --check 2>"$work/err"; then
    echo "FAIL: --check passes files out of form"
    exit 1
fi
for f in committed.cpp new.h; do
    grep -q "game/$f" "$work/err" || { echo "FAIL: --check does not name $f"; cat "$work/err"; exit 1; }
done
[ "$(cat "$work"/game/*)" = "$before" ] || { echo "FAIL: --check changed the files"; exit 1; }
bash "$work/scripts/format.sh"
bash "$work/scripts/format.sh" --check || { echo "FAIL: the files are still out of form"; exit 1; }
grep -qx 'int Committed(int a) {' "$work/game/committed.cpp" ||
    { echo "FAIL: not formatted: $(cat "$work/game/committed.cpp")"; exit 1; }
