# Sourced by run.sh and test.sh: whom a build belongs to. Typed with sudo, that is the user who
# typed it (SUDO_USER), not root; otherwise whoever runs the script.
if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
    owner="$SUDO_USER"
else
    owner="$(id -un)"
fi
owner_ids="$(id -u "$owner"):$(id -g "$owner")"

# hand_over DIR: gives every file of DIR to the owner when some belong to another user (a build
# made as root by an earlier "sudo" run would refuse the owner's build), through sudo if need be.
hand_over() {
    [ -d "$1" ] && [ -n "$(find "$1" ! -user "${owner_ids%:*}" -print -quit)" ] || return 0
    echo "$1 holds files of another user (an earlier build as root): handing it to $owner" >&2
    if [ "$(id -u)" -eq 0 ]; then
        chown -R "$owner_ids" "$1"
    elif command -v sudo >/dev/null; then
        sudo chown -R "$owner_ids" "$1"
    else
        echo "sudo is not installed: as root, run: chown -R $owner: $1" >&2
        return 1
    fi
}
