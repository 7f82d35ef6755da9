#!/usr/bin/env bash
# What the idle game costs: the program at its main window with nothing to do, for SECONDS (30
# unless set), on the X server or the Wayland display this runs on: the wakeups a second of all
# its threads (their context switches) and the processor time. Run it for two builds to compare,
# on Xvfb and under sway:
#   xvfb-run -a -s "-screen 0 800x700x24 -noreset" bash bench/idle/idle.sh build/run
#   bash tests/sway/with_sway.sh native POINTER bash bench/idle/idle.sh build/run
# RUN_DIR is a runnable folder (the program with its data files beside it).
set -euo pipefail
run_dir="$(cd "$1" && pwd)"
seconds="${SECONDS_IDLE:-30}"
work="$(mktemp -d)"
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$run_dir"/*.gx "$work"/
cd "$work"
QT_QPA_PLATFORM="${GEMSTACK_PLATFORM:-xcb}" "$run_dir/gemstack" >"$work/log" 2>&1 &
pid=$!
# The intro closes by itself; what starts up has settled well before the count begins.
sleep 25
switches() { cat /proc/"$pid"/task/*/status | awk '/ctxt_switches/ { s += $2 } END { print s }'; }
ticks() { awk '{ print $14 + $15 }' /proc/"$pid"/stat; }
s0=$(switches); t0=$(ticks); threads0=$(ls /proc/"$pid"/task | wc -l)
sleep "$seconds"
s1=$(switches); t1=$(ticks); threads1=$(ls /proc/"$pid"/task | wc -l)
hz=$(getconf CLK_TCK)
awk -v s=$((s1 - s0)) -v t=$((t1 - t0)) -v n="$seconds" -v hz="$hz" -v a="$threads0" -v b="$threads1" \
    'BEGIN { printf "idle %d s: %.2f wakeups/s, %.3f %% CPU, threads %d -> %d\n", n, s / n, 100 * t / hz / n, a, b }'
