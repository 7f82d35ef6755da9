# Shared by the scripts that run a compositor or window manager for a test (tests/sway,
# tests/gnome, tests/kwin, tests/xvfb/with_openbox.sh): sourced, not run.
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

# desktop_stop_on_exit: the processes whose ids the script adds to $pids are ended when it
# exits, and $work goes with them.
desktop_stop_on_exit() {
    pids=()
    trap desktop_stop EXIT
}
desktop_stop() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}

# desktop_bus TYPE SOCKET: a message bus of TYPE (session or system) open to all, listening at
# SOCKET, run as $user with its log in $work and its id in $pids; returns once it listens.
desktop_bus() {
    cat >"$runtime/$1.conf" <<BUS
<busconfig>
  <type>$1</type>
  <listen>unix:path=$2</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
  </policy>
</busconfig>
BUS
    "${as_user[@]}" dbus-daemon --config-file="$runtime/$1.conf" --nofork --nopidfile \
        >"$work/$1-bus.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 50); do
        [ -S "$2" ] && break
        sleep 0.1
    done
}

# desktop_let_in_player: XWayland lets in only the compositor's user; the tests run as root (or
# the caller), which takes the player's part. Tried while XWayland starts.
desktop_let_in_player() {
    for _ in $(seq 100); do
        "${as_user[@]}" env DISPLAY="$DISPLAY" xhost "+si:localuser:$(id -un)" >/dev/null 2>&1 &&
            break
        sleep 0.1
    done
}

# desktop_wait_until TRIES PID LOG MESSAGE CHECK [ARGS...]: runs CHECK every 0.1 s until it
# succeeds; when the process PID ends or TRIES have passed first, prints MESSAGE and the log LOG
# and exits with 1.
desktop_wait_until() {
    local tries=$1 pid=$2 log=$3 message=$4
    shift 4
    for _ in $(seq "$tries"); do
        "$@" && return 0
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "$message:"
    cat "$log"
    exit 1
}
