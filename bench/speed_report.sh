#!/usr/bin/env bash
# The speed figures of the monitor beside reference commands, measured in
# one run on this machine: write-to-screen latency (and tail -F on the same
# kind of writes), key-to-screen latency at a prompt and in the chat
# window, the start-up catch-up of the real binary at 1, 2, 4 and
# 8 times the records (beside cat and grep -F over the same logs, with the
# memory after it; bench/catchup.sh), the processor time of following 19
# logs at 40,000 lines a second (beside tail -F; bench/follow_cpu.sh), the
# login notice to the screen with the host's locks (beside tail -F;
# bench/lock_wait.sh), FindUser in 40,000 users, the longest script runs,
# a pass with the event feed off and with readers, and the idle monitor's
# processor time.
#
#   bench/speed_report.sh BUILD_DIR [IDLE_SECONDS]
#
# BUILD_DIR should be a Release build with -DTW_BUILD_BENCH=ON. Every
# script gives the load average of its run; other work on the machine
# moves the figures.
set -euo pipefail
build=$(cd "${1:?usage: bench/speed_report.sh BUILD_DIR [IDLE_SECONDS]}" && pwd)
idle=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/tw-speed-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"

echo "== Write to screen (monitor, 20 nodes; 240 events with watches, 40 without) =="
"$build/bench/bench_latency" 2>/dev/null | grep '^BM_'

echo "== Reference: tail -F on a file appended to, 240 lines =="
python3 - "$work/tailed" <<'PY'
import os, random, subprocess, sys, time
path = sys.argv[1]
open(path, "w").close()
tail = subprocess.Popen(["tail", "-F", "-n", "0", path], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
time.sleep(0.5)
lat = []
random.seed(1)
for i in range(240):
    time.sleep(0.02 + random.random() * 0.03)
    t0 = time.monotonic()
    with open(path, "a") as f:
        f.write("line %d\n" % i)
    want = ("line %d\n" % i).encode()
    while tail.stdout.readline() != want:
        pass
    lat.append((time.monotonic() - t0) * 1000)
tail.kill()
lat.sort()
print("tail -F: p50 %.3f ms  p95 %.3f ms  max %.3f ms" % (lat[len(lat) // 2], lat[int(0.95 * (len(lat) - 1))], lat[-1]))
PY

echo "== Key to screen: a prompt and the chat window (56 keys typed 140 ms apart) =="
"$build/bench/bench_echo" 2>/dev/null | grep '^BM_'

echo "== Start-up catch-up of the real binary, beside cat and grep -F =="
"$here/catchup.sh" "$build" 3

echo "== In-process catch-up, FindUser =="
"$build/bench/bench_catchup" 2>/dev/null | grep '^BM_'
"$build/bench/bench_finduser" 2>/dev/null | grep '^BM_'

echo "== The longest script runs =="
"$build/bench/bench_script" --benchmark_filter='FullLines|FeedsItself' 2>/dev/null | grep '^BM_'

echo "== A pass with the feed off, a reader that reads, one that stopped (10 s each) =="
"$build/bench/bench_feed" 2>/dev/null | grep '^BM_'

echo "== Following 19 logs at 40,000 lines/s, beside tail -F =="
"$here/follow_cpu.sh" "$build" 10 40000 3

echo "== Login notices and the host's locks, beside tail -F =="
"$here/lock_wait.sh" "$build" 10 10

echo "== Idle monitor, 20 nodes, ${idle} s =="
"$here/idle_cpu.sh" "$build" "$idle"
