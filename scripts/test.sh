#!/usr/bin/env bash
# One command: install what is needed, build everything with sanitizers and warnings as errors,
# and run every test.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/scripts/deps.sh" --test
build="$here/build-test"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DGEMSTACK_WERROR=ON -DGEMSTACK_SANITIZE=ON
cmake --build "$build"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS="suppressions=$here/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# Formatting is part of the build's contract.
(cd "$here" && git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror)

# In CI every fuzz target runs for a while on top of the tests.
if [ -n "${CI:-}" ] && [ $# -eq 0 ]; then
    bash "$here/scripts/fuzz.sh" 30
fi

(cd "$build" && ctest --output-on-failure -j2 "$@")
