#!/usr/bin/env bash
# The run command's build, then `cmake --install build --prefix DIR`: the install finds every file
# it takes, the man page among them, in what the run command built. The run command works on a
# tree of links to the sources with a build of its own, set up beforehand to build quickly (no
# tests, no benchmarks, no optimisation); it ends by printing the game's version.
# Usage: install_after_run.sh SOURCE_DIR
set -euo pipefail
src="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/tree"
for f in "$src"/*; do
    case "${f##*/}" in build*) ;; *) ln -s "$f" "$work/tree/${f##*/}" ;; esac
done
build="$work/tree/build"
cmake -S "$work/tree" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DGEMSTACK_TESTS=OFF -DGEMSTACK_BENCH=OFF -DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O0 \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO=-O0 >/dev/null
# As the user who runs the test, with the packages in, and a folder of its own for the player.
version="$(env -u SUDO_USER GEMSTACK_DEPS_DONE=1 XDG_DATA_HOME="$work/data" \
    bash "$work/tree/scripts/run.sh" --version 2>"$work/run.log" | tail -n 1)" ||
    { echo "the run command failed:"; tail -n 30 "$work/run.log"; exit 1; }
case "$version" in
    *[0-9].[0-9]*) ;;
    *) echo "the run command did not start the game: '$version'"; exit 1 ;;
esac
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    { echo "cmake --install after the run command failed:"; tail -n 20 "$work/install.log"; exit 1; }
missing=0
while read -r f; do
    [ -e "$f" ] || { echo "installed but missing: $f"; missing=1; }
done <"$build/install_manifest.txt"
for f in games/gemstack lib/games/gemstack/gemstack lib/games/gemstack/libmpegdll.so \
    share/man/man6/gemstack.6.gz share/doc/gemstack/changelog.Debian.gz; do
    [ -e "$prefix/$f" ] || { echo "not installed: $f"; missing=1; }
done
[ $missing -eq 0 ] && echo "installed after the run command: $(wc -l <"$build/install_manifest.txt") files"
