#!/usr/bin/env bash
# What the test command costs: the ctest phase of scripts/test.sh over a built tree, timed on all
# the machine's cores and again pinned to four of them (taskset), with the jobs each has. Run it
# for two builds (or one build before and after a change) to compare:
#   bash bench/suite/suite.sh build-test [CTEST ARGS...]
# BUILD is a tree configured and built as scripts/test.sh does (sanitizers on); CTEST ARGS, such
# as -L quick, choose the tests. Each run's log is kept as BUILD/suite-*.log; the lines it prints
# are "cores N: S s, passed P of T" and the tests that failed, if any.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(cd "$1" && pwd)"
shift
# The environment scripts/test.sh gives the tests.
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS="suppressions=$here/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -O "$XDG_RUNTIME_DIR" ]; then
    XDG_RUNTIME_DIR="$(mktemp -d)"
    trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi
export XDG_RUNTIME_DIR

# suite NAME [PREFIX...]: one ctest run, PREFIX before it (taskset), as many jobs as cores.
suite() {
    local name=$1
    shift
    local cores start end log="$build/suite-$name.log"
    cores=$("$@" nproc)
    start=$(date +%s.%N)
    (cd "$build" && "$@" ctest --no-label-summary -j"$cores" "${ctest_args[@]}") >"$log" 2>&1 || true
    end=$(date +%s.%N)
    awk -v n="$cores" -v s="$start" -v e="$end" \
        -v r="$(sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\1 \2/p' "$log")" \
        'BEGIN { split(r, f, " "); printf "cores %d: %.0f s, failed %s of %s\n", n, e - s, f[1], f[2] }'
    sed -n '/The following tests FAILED/,$p' "$log"
}
ctest_args=("$@")
suite all
suite four taskset -c 0-3
