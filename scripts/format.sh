#!/usr/bin/env bash
# Formats every C++ source and header of the tree, new ones too, in place as .clang-format says:
# the form scripts/test.sh insists on. With --check it changes nothing and fails, naming the lines,
# where a file is not in that form. Usage: scripts/format.sh [--check]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/scripts/deps.sh"
if [ "${1:-}" = "--check" ]; then
    how=(--dry-run --Werror)
else
    how=(-i)
fi
cd "$here"
git ls-files -z --cached --others --exclude-standard '*.cpp' '*.h' | xargs -0 clang-format "${how[@]}"
