# Sourced by the tests of the two commands (run_script_test.sh, test_script_test.sh): an ordinary
# user of the test's own with a home, a source tree of that user's holding the scripts, and
# stand-ins for the package manager and sudo that log what they are asked to $log.
# Needs root to make the user; skips (77) without it.
[ "$(id -u)" -eq 0 ] || { echo "not root (an ordinary user is made for the test): skipped"; exit 77; }
user="gemstack-run$$" # one of its own: other runs of the suite may be under way
work="$(mktemp -d)"
useradd -M -d "$work/home" -s /bin/bash "$user"
cleanup() { rm -rf "$work"; userdel "$user" 2>/dev/null || true; }
trap cleanup EXIT
chmod 755 "$work"
uid=$(id -u "$user")
gid=$(id -g "$user")

mkdir -p "$work/tree/scripts" "$work/bin" "$work/home"
cp "$src/scripts/run.sh" "$src/scripts/test.sh" "$src/scripts/deps.sh" "$src/scripts/owner.sh" \
    "$work/tree/scripts/"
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
chmod +x "$work/bin"/*
chown -R "$user:" "$work/tree" "$work/home"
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
# Typed with sudo: root, with sudo's SUDO_USER, and a clean environment as sudo leaves it.
through_sudo() { env -i PATH="$path" HOME=/root FAKE_LOG="$log" SUDO_USER="$user" "$@"; }
