# Shared by the scripts that run a compositor headless for a test (tests/sway, tests/gnome,
# tests/kwin): sourced, not run.
#
# desktop_session NAME USER: a fresh folder $work (0755) with the compositor's private runtime
# folder $runtime (0700) and the program's own $work/client; as root, the ordinary user USER
# (made once, system-wide) that the compositor runs as, in $user, with $as_user the command
# prefix that runs as it; otherwise $user is the caller and $as_user is empty.
desktop_session() {
    work="$(mktemp -d "/tmp/gemstack-$1.XXXXXX")"
    chmod 755 "$work"
    runtime="$work/runtime"
    mkdir -m 0700 "$runtime" "$work/client"
    as_user=()
    user="$(id -un)"
    if [ "$(id -u)" -eq 0 ]; then
        user="$2"
        for _ in $(seq 20); do
            id -u "$user" >/dev/null 2>&1 && break
            # Another test may be adding a user at the same moment; useradd then fails on its
            # lock.
            useradd --system --user-group --no-create-home --shell /usr/sbin/nologin "$user" \
                >/dev/null 2>&1 || sleep 0.1
        done
        as_user=(setpriv "--reuid=$user" "--regid=$user" --init-groups)
    fi
}
