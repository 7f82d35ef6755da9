#!/usr/bin/env bash
# One command: install what is needed, build, and start the game in its folder.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/scripts/deps.sh"
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$here/build" --target gemstack mpegdll gemstack_data
cd "$here/build/run"
exec ./gemstack "$@"
