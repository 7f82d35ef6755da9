#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need; skips apt when all are present.
set -euo pipefail
packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-qpa-plugins libgl-dev
    libmpg123-dev mpg123 lame
    libgtest-dev libgmock-dev libbenchmark-dev
    clang-format
    xvfb xauth xdotool imagemagick x11-utils python3 python3-pil
)
if [ "${1:-}" = "--test" ]; then
    packages+=(clang-14 libclang-rt-14-dev appstream desktop-file-utils
        pulseaudio pulseaudio-utils openbox lintian sox python3-numpy)
fi
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing packages: ${missing[*]} (run this script as root to install them)" >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    apt-get install -y --no-install-recommends "${missing[@]}"
fi
