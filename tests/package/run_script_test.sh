#!/usr/bin/env bash
# The player's run command, run by an ordinary user and through sudo, with the package manager,
# sudo and the build replaced by stand-ins that log what they are asked: packages are installed
# only when missing and only then with privilege, and the game runs as the user who typed the
# command. Needs root to make the user; skipped (77) without it.
set -euo pipefail
src="$1"
[ "$(id -u)" -eq 0 ] || { echo "not root (an ordinary user is made for the test): skipped"; exit 77; }
user="gemstack-run$$" # one of its own: other runs of the suite may be under way
useradd -M -s /bin/bash "$user"
work="$(mktemp -d)"
cleanup() { rm -rf "$work"; userdel "$user" 2>/dev/null || true; }
trap cleanup EXIT
chmod 755 "$work"
uid=$(id -u "$user")

# A source tree of the player's own, holding the two scripts.
mkdir -p "$work/tree/scripts" "$work/bin"
cp "$src/scripts/run.sh" "$src/scripts/deps.sh" "$work/tree/scripts/"
log="$work/log"
touch "$log"
chmod 666 "$log"
cat >"$work/bin/dpkg-query" <<'FAKE'
#!/bin/sh
for last; do :; done
case " $FAKE_MISSING " in *" $last "*) exit 1 ;; esac
echo "install ok installed"
FAKE
cat >"$work/bin/sudo" <<'FAKE'
#!/bin/sh
echo "sudo $*" >>"$FAKE_LOG"
[ "$1" = env ] && exec "$@"
exit 0
FAKE
cat >"$work/bin/apt-get" <<'FAKE'
#!/bin/sh
echo "apt-get $* as $(id -u)" >>"$FAKE_LOG"
FAKE
# The build leaves a game that notes who runs it, and where.
cat >"$work/bin/cmake" <<'FAKE'
#!/bin/sh
[ "$1" = --build ] || exit 0
mkdir -p "$2/run"
printf '#!/bin/sh\necho "game as $(id -u) in $(pwd)" >>"$FAKE_LOG"\n' >"$2/run/gemstack"
chmod +x "$2/run/gemstack"
FAKE
chmod +x "$work/bin"/*
chown -R "$user:" "$work/tree"
path="$work/bin:/usr/sbin:/usr/bin:/sbin:/bin"

fail=0
check() { # what, pattern expected in the log (or !pattern for absent)
    local want="$2"
    if [ "${want#!}" != "$want" ]; then
        ! grep -q -- "${want#!}" "$log" || { echo "FAIL $1: the log has '${want#!}'"; cat "$log"; fail=1; }
    else
        grep -q -- "$want" "$log" || { echo "FAIL $1: no '$want' in the log"; cat "$log"; fail=1; }
    fi
}
as_player() { runuser -u "$user" -- env PATH="$path" FAKE_LOG="$log" "$@"; }

# Nothing missing: no privilege asked for; the game runs as the player, in the build's folder.
: >"$log"
as_player FAKE_MISSING= bash "$work/tree/scripts/run.sh" 2>"$work/err"
check "nothing missing" "!sudo"
check "nothing missing" "!apt-get"
check "nothing missing" "game as $uid in $work/tree/build/run"

# A package missing: installed through sudo, and named.
: >"$log"
as_player FAKE_MISSING="lame" bash "$work/tree/scripts/run.sh" 2>"$work/err"
check "missing as player" "sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends lame"
check "missing as player" "game as $uid"
grep -q "Installing the missing Debian packages: lame" "$work/err" || { echo "FAIL: not named"; fail=1; }

# Typed with sudo: root installs without sudo, then the player builds and plays.
: >"$log"
env PATH="$path" FAKE_LOG="$log" FAKE_MISSING="xdotool" SUDO_USER="$user" \
    bash "$work/tree/scripts/run.sh" 2>"$work/err"
check "through sudo" "!sudo"
check "through sudo" "apt-get install -y --no-install-recommends xdotool as 0"
check "through sudo" "game as $uid"
[ -z "$(find "$work/tree/build" ! -user "$user")" ] || { echo "FAIL: root owns files of the build"; fail=1; }

# A build left by root: handed back to the player through sudo.
touch "$work/tree/build/CMakeCache.txt"
chown root: "$work/tree/build/CMakeCache.txt"
: >"$log"
as_player FAKE_MISSING= bash "$work/tree/scripts/run.sh" 2>"$work/err"
check "root's build" "sudo chown -R $uid:$(id -g "$user") $work/tree/build"
check "root's build" "game as $uid"

[ $fail -eq 0 ] && echo "run script: ok"
exit $fail
