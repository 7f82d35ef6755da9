#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer and runs each for a set time (default 30 s).
# Usage: scripts/fuzz.sh [seconds] [target...]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-30}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(glyph_metrics topten outline replay drawtext mpegdll)
bash "$here/scripts/deps.sh" --test
build="$here/build-fuzz"
CC=clang-14 CXX=clang++-14 cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DGEMSTACK_FUZZ=ON -DGEMSTACK_TESTS=OFF -DGEMSTACK_BENCH=OFF >/dev/null
cmake --build "$build" --target $(printf 'fuzz_%s ' "${targets[@]}") mpegdll
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0
for t in "${targets[@]}"; do
    # The committed seeds stay as they are; what the run finds goes to a scratch corpus.
    corpus="$build/corpus/$t"
    mkdir -p "$corpus"
    cp -n "$here/tests/fuzz/corpus/$t"/* "$corpus/" 2>/dev/null || true
    echo "== fuzz_$t for ${seconds}s"
    log="$build/fuzz_$t.log"
    status=0
    (cd "$build" && "$build/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=4096 -print_final_stats=1 "$corpus" >"$log" 2>&1) || status=$?
    grep -E "stat::number_of_executed_units|ERROR|SUMMARY|^Done" "$log" || true
    if [ "$status" -ne 0 ]; then
        tail -n 40 "$log"
        echo "fuzz_$t failed (exit $status); the input is in $build"
        failed=1
    fi
done
exit "${failed:-0}"
