#!/usr/bin/env bash
# The run path check itself, on small programs linked with each kind of run path (as RUNPATH and
# as the older RPATH): it refuses every entry that reaches the current folder and passes $ORIGIN
# and absolute folders. Usage: runpath_check_test.sh C_COMPILER
set -euo pipefail
cc="$1"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
echo 'int main(void) { return 0; }' >"$work/main.c"

failed=0
# run path | what the check must say
while IFS='|' read -r runpath expected; do
    for tags in --enable-new-dtags --disable-new-dtags; do
        "$cc" "$work/main.c" -o "$work/program" "-Wl,$tags" "-Wl,-rpath,$runpath"
        if bash "$here/runpath_check.sh" "$work/program" >"$work/out" 2>&1; then got=passed; else got=refused; fi
        if [ "$got" != "$expected" ]; then
            echo "run path '$runpath' ($tags): $got, should be $expected"
            cat "$work/out"
            failed=1
        fi
    done
done <<'CASES'
$ORIGIN|passed
${ORIGIN}|passed
$ORIGIN/../lib|passed
/usr/lib/games/gemstack|passed
$ORIGIN:/opt/lib|passed
$ORIGIN:|refused
:$ORIGIN|refused
$ORIGIN::/opt/lib|refused
.|refused
./lib|refused
lib|refused
../lib|refused
$ORIGINAL|refused
$LIB/gemstack|refused
CASES
# A program without any run path passes.
"$cc" "$work/main.c" -o "$work/program"
bash "$here/runpath_check.sh" "$work/program" >/dev/null || { echo "no run path: refused"; failed=1; }
[ "$failed" -eq 0 ] && echo "the run path check refuses the current folder in every form"
exit "$failed"
