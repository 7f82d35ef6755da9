#!/usr/bin/env bash
# The contributor's test command, as root in CI, through sudo and as an ordinary user, with the
# package manager, the build and ctest replaced by stand-ins that log who runs them: through sudo
# the build stays the user's and only ctest runs as root, and each form works after the other.
# Usage: test_script_test.sh SOURCE_DIR. Needs root.
set -euo pipefail
src="$1"
. "$src/tests/package/standins.sh"

# The stand-ins write into the build as the real ones do, so a file they may not write fails them.
cat >"$work/bin/cmake" <<'FAKE'
#!/bin/sh
echo "cmake $* as $(id -u)" >>"$FAKE_LOG"
echo "build runtime $(stat -c '%a %u' "$XDG_RUNTIME_DIR")" >>"$FAKE_LOG"
case "$1" in
    --build) touch "$2/build.ninja" ;;
    *) mkdir -p "$4" && touch "$4/CMakeCache.txt" ;;
esac
FAKE
cat >"$work/bin/ctest" <<'FAKE'
#!/bin/sh
echo "ctest $* as $(id -u) in $(pwd)" >>"$FAKE_LOG"
echo "runtime $(stat -c '%a %u' "$XDG_RUNTIME_DIR") $XDG_RUNTIME_DIR" >>"$FAKE_LOG"
mkdir -p "Testing/Temporary/run$$" && echo run >Testing/Temporary/LastTest.log
FAKE
printf '#!/bin/sh\n' >"$work/bin/git"
printf '#!/bin/sh\n' >"$work/bin/clang-format"
chmod +x "$work/bin"/*
build="$work/tree/build-test"
command=(bash "$work/tree/scripts/test.sh" -R one)
runtime_gone() { # the private runtime folder the last run logged is removed
    local dir
    dir="$(sed -n 's/^runtime [0-9]* [0-9]* //p' "$log" | tail -n 1)"
    [ -n "$dir" ] && [ ! -e "$dir" ] || { echo "FAIL $1: the runtime folder $dir is left"; fail=1; }
}

# As root in CI: everything as root, with a private runtime folder.
: >"$log"
env -i PATH="$path" HOME=/root FAKE_LOG="$log" FAKE_MISSING= "${command[@]}" >/dev/null
check "CI" "cmake -S $work/tree -B $build .* as 0"
check "CI" "ctest --output-on-failure --no-label-summary -j$(nproc) -R one as 0 in $build"
check "CI" "runtime 700 0 "
check "CI" "build runtime 700 0"
runtime_gone "CI"

# Through sudo: root's build is handed to the user, who builds; only ctest runs as root, and what
# it leaves is the user's afterwards.
: >"$log"
through_sudo FAKE_MISSING= "${command[@]}" >/dev/null 2>"$work/err"
check "through sudo" "cmake -S $work/tree -B $build .* as $uid"
check "through sudo" "cmake --build $build as $uid"
check "through sudo" "!cmake .* as 0"
check "through sudo" "ctest --output-on-failure --no-label-summary -j$(nproc) -R one as 0 in $build"
check "through sudo" "runtime 700 0 "
check "through sudo" "build runtime 700 $uid"
check "through sudo" "!build runtime 700 0"
runtime_gone "through sudo"
[ -z "$(find "$build" ! -user "$user")" ] || { echo "FAIL: root owns files of the build:";
    find "$build" ! -user "$user"; fail=1; }

# Then as the user, without sudo: the build and ctest's log are the user's to write.
: >"$log"
as_player FAKE_MISSING= "${command[@]}" >/dev/null 2>"$work/err" ||
    { echo "FAIL: the plain form fails after the sudo form:"; cat "$work/err"; fail=1; }
check "as the user" "!sudo"
check "as the user" "cmake --build $build as $uid"
check "as the user" "ctest --output-on-failure --no-label-summary -j$(nproc) -R one as $uid in $build"
check "as the user" "runtime 700 $uid "
check "as the user" "build runtime 700 $uid"
runtime_gone "as the user"

[ $fail -eq 0 ] && echo "test script: ok"
exit $fail
