#!/usr/bin/env bash
# One command: install what is needed, build everything with sanitizers and warnings as errors,
# and run every test (or those the arguments choose, passed on to ctest: -R NAME, -L quick), on
# all the cores.
# Typed with sudo, the build stays the user's who typed it: only the packages and the tests run
# as root (some make users or install the package), and what they leave is handed back.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/scripts/deps.sh" --test
. "$here/scripts/owner.sh"
build="$here/build-test"
as_owner=()
if [ "$owner" != "$(id -un)" ]; then
    as_owner=(runuser -u "$owner" --)
    hand_back=1
fi
hand_over "$build"
# Qt wants a runtime folder of the user's own, which sudo and CI do not give: the tests, and the
# build (whose test programs list their tests), get a private one of their user's when none is set.
made=()
if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -O "$XDG_RUNTIME_DIR" ]; then
    XDG_RUNTIME_DIR="$(mktemp -d)" # mode 0700
    made+=("$XDG_RUNTIME_DIR")
fi
export XDG_RUNTIME_DIR
if [ -n "${hand_back:-}" ]; then
    made+=("$("${as_owner[@]}" mktemp -d)")
    as_owner+=(env XDG_RUNTIME_DIR="${made[-1]}")
fi
cleanup() {
    rm -rf "${made[@]}"
    [ -z "${hand_back:-}" ] || [ ! -d "$build" ] || chown -R "$owner_ids" "$build"
}
trap cleanup EXIT

"${as_owner[@]}" cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DGEMSTACK_WERROR=ON -DGEMSTACK_SANITIZE=ON
"${as_owner[@]}" cmake --build "$build"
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

# As many tests at once as the machine (or the taskset it runs in) has cores, or GEMSTACK_TEST_JOBS;
# a -j among the arguments comes later and wins.
jobs="${GEMSTACK_TEST_JOBS:-$(nproc)}"
# ctest says only "Skipped" of a test that cannot run here: its line gets the reason the test
# printed last, from ctest's log of the run.
say_why_skipped() {
    /usr/bin/python3 -u -c '
import re, sys, time
log = sys.argv[1] + "/Testing/Temporary/LastTest.log"
def reason(name):
    for _ in range(20):  # ctest may print the line a moment before it logs the output
        try:
            text = open(log, errors="replace").read()
        except OSError:
            text = ""
        found = re.findall(r"\d+/\d+ Test: " + re.escape(name) + r"\n.*?Output:\n-+\n(.*?)<end of output>", text, re.S)
        if found:
            lines = [l.strip() for l in found[-1].splitlines() if l.strip()]
            # GoogleTest puts the reason on the line after "FILE:LINE: Skipped".
            said = [b for a, b in zip(lines, lines[1:]) if a.endswith(": Skipped")]
            said += [l for l in lines if "skipped" in l.lower() and not l.startswith("[")]
            return said[0] if said else (lines[-1] if lines else "")
        time.sleep(0.05)
    return ""
for line in iter(sys.stdin.readline, ""):
    m = re.search(r"Test +#\d+: (\S+) .*\*\*\*Skipped", line)
    why = reason(m.group(1)) if m else ""
    sys.stdout.write(line.rstrip("\n") + (f"  ({why})" if why else "") + "\n")
' "$1"
}
(cd "$build" && ctest --output-on-failure --no-label-summary -j"$jobs" "$@") | say_why_skipped "$build"
