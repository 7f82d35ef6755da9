#!/usr/bin/env bash
# The player's run command, run by an ordinary user and through sudo, with the package manager,
# sudo and the build replaced by stand-ins that log what they are asked: packages are installed
# only when missing and only then with privilege, and the game runs as the user who typed the
# command, in the player's own folder, where the top ten of an older build is carried over once.
# Usage: run_script_test.sh SOURCE_DIR TOPTEN_MERGE (the built merge tool). Needs root.
set -euo pipefail
src="$1"
. "$src/tests/package/standins.sh"
# The player may not enter the build's folders (a home folder of mode 0700, /root): a copy of the
# merge tool in $work, open to all.
cp "$2" "$work/topten_merge"
merge="$work/topten_merge"

# The build leaves a game that notes who runs it, and where, beside the data files; and the real
# merge tool.
mkdir -p "$work/tree/resources/data"
for f in "$src"/resources/data/*; do touch "$work/tree/resources/data/${f##*/}"; done
cat >"$work/bin/cmake" <<'FAKE'
#!/bin/sh
[ "$1" = --build ] || exit 0
mkdir -p "$2/run" "$2/topten"
for f in "$2"/../resources/data/*; do echo "data" >"$2/run/${f##*/}"; done
printf '#!/bin/sh\necho "game as $(id -u) in $(pwd)" >>"$FAKE_LOG"\n' >"$2/run/gemstack"
chmod +x "$2/run/gemstack"
cp "$FAKE_MERGE" "$2/topten/topten_merge"
FAKE
chmod +x "$work/bin/cmake"
build="$work/tree/build"
folder="$work/home/.local/share/gemstack"
run_as_player() { as_player FAKE_MERGE="$merge" FAKE_MISSING= bash "$work/tree/scripts/run.sh" "$@"; }

# A top ten: "write FILE 'name score'..." (the rest "No Name" 0) or "read FILE", one a line.
table() {
    python3 - "$@" <<'PY'
import struct, sys
cmd, path, *rows = sys.argv[1:]
if cmd == "write":
    entries = [r.rsplit(" ", 1) for r in rows] + [["No Name", "0"]] * (10 - len(rows))
    with open(path, "wb") as f:
        for name, score in entries:
            f.write(struct.pack("<B24s3xii", len(name), name.encode(), int(score), 0))
else:
    data = open(path, "rb").read()
    for i in range(0, len(data), 36):
        n, chars, score, _ = struct.unpack_from("<B24s3xii", data, i)
        print(chars[:n].decode(), score)
PY
}

# Nothing missing: no privilege asked for; the game runs as the player, in the player's folder,
# with the build's data files linked into it.
: >"$log"
run_as_player 2>"$work/err"
check "nothing missing" "!sudo"
check "nothing missing" "!apt-get"
check "nothing missing" "game as $uid in $folder"
[ "$(readlink "$folder/charset.gx")" = "$build/run/charset.gx" ] ||
    { echo "FAIL: the data files are not linked into $folder"; fail=1; }

# A package missing: installed through sudo, and named.
: >"$log"
as_player FAKE_MERGE="$merge" FAKE_MISSING="lame" bash "$work/tree/scripts/run.sh" 2>"$work/err"
check "missing as player" "sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends lame"
check "missing as player" "game as $uid"
grep -q "Installing the missing Debian packages: lame" "$work/err" || { echo "FAIL: not named"; fail=1; }

# Typed with sudo: root installs without sudo, then the player builds and plays.
: >"$log"
through_sudo FAKE_MERGE="$merge" FAKE_MISSING="xdotool" bash "$work/tree/scripts/run.sh" 2>"$work/err"
check "through sudo" "!sudo"
check "through sudo" "apt-get install -y --no-install-recommends xdotool as 0"
check "through sudo" "game as $uid in $folder"
[ -z "$(find "$build" "$work/home" ! -user "$user")" ] ||
    { echo "FAIL: root owns files of the build or of the player's folder"; fail=1; }

# A build left by root: handed back to the player through sudo.
touch "$build/CMakeCache.txt"
chown root: "$build/CMakeCache.txt"
: >"$log"
run_as_player 2>"$work/err"
check "root's build" "sudo chown -R $uid:$gid $build"
check "root's build" "game as $uid"

# The top ten an older run command kept in the build joins the player's once: the ten best of
# both, a result equal to one already there below it, none entered twice.
table write "$folder/top10.gx" "Ann 500" "Bob 300" "Cy 100"
table write "$build/run/top10.gx" "Dee 400" "Eve 300" "Fay 50"
chown "$user:" "$folder/top10.gx" "$build/run/top10.gx"
expected="$(printf '%s\n' "Ann 500" "Dee 400" "Bob 300" "Eve 300" "Cy 100" "Fay 50" \
    "No Name 0" "No Name 0" "No Name 0" "No Name 0")"
run_as_player >/dev/null 2>"$work/err"
[ "$(table read "$folder/top10.gx")" = "$expected" ] ||
    { echo "FAIL: the top tens are not merged:"; table read "$folder/top10.gx"; fail=1; }
[ ! -e "$build/run/top10.gx" ] && [ -f "$build/run/top10.gx.carried" ] ||
    { echo "FAIL: the build's top ten is not set aside"; fail=1; }
run_as_player >/dev/null 2>"$work/err"
[ "$(table read "$folder/top10.gx")" = "$expected" ] || { echo "FAIL: merged twice"; fail=1; }

# "rm -rf build" keeps the top ten; the next run links the data files anew.
rm -rf "$build"
: >"$log"
run_as_player >/dev/null 2>"$work/err"
check "after rm -rf build" "game as $uid in $folder"
[ "$(table read "$folder/top10.gx")" = "$expected" ] || { echo "FAIL: the top ten is lost"; fail=1; }
[ -f "$folder/charset.gx" ] || { echo "FAIL: the data files are not linked anew"; fail=1; }

# A damaged top ten in the build is left as it is, and the game still starts.
head -c 100 "$build/run/charset.gx" >"$build/run/top10.gx"
: >"$log"
run_as_player >/dev/null 2>"$work/err"
check "damaged" "game as $uid in $folder"
grep -q "is not a whole top-ten table" "$work/err" && [ -f "$build/run/top10.gx" ] ||
    { echo "FAIL: a damaged top ten is not left alone"; cat "$work/err"; fail=1; }
[ "$(table read "$folder/top10.gx")" = "$expected" ] || { echo "FAIL: the damage spread"; fail=1; }

[ $fail -eq 0 ] && echo "run script: ok"
exit $fail
