#!/usr/bin/env bash
# The speed figures of the monitor beside reference commands, measured in
# one run on this machine: write-to-screen latency (and tail -F on the same
# kind of writes), key-to-screen latency at a prompt and in the chat
# window, the start-up catch-up (and a bare open/lock/read/close
# per record, and cat, over the same 19 x 40,000 records), FindUser in
# 40,000 users, the longest script runs, and the idle monitor's processor
# time.
#
#   bench/speed_report.sh BUILD_DIR [IDLE_SECONDS]
#
# BUILD_DIR should be a Release build with -DTW_BUILD_BENCH=ON.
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

echo "== Start-up catch-up, FindUser =="
"$build/bench/bench_catchup" 2>/dev/null | grep '^BM_'
"$build/bench/bench_finduser" 2>/dev/null | grep '^BM_'

echo "== The longest script runs =="
"$build/bench/bench_script" --benchmark_filter='FullLines|FeedsItself' 2>/dev/null | grep '^BM_'

echo "== A pass with the feed off, a reader that reads, one that stopped (10 s each) =="
"$build/bench/bench_feed" 2>/dev/null | grep '^BM_'

echo "== Reference: cat of 19 logs of 40,000 records =="
python3 - "$work/logs" <<'PY'
import os, sys
d = sys.argv[1]
os.makedirs(d)
rec = ("10:00 Entered file area 2".ljust(70) + "\r\n").encode()
for n in range(1, 20):
    with open(os.path.join(d, "CALLERS%d" % n), "wb") as f:
        f.write(rec * 40000)
PY
cat "$work"/logs/* >/dev/null  # into the page cache, as the monitor's logs are
start=$(date +%s%N)
cat "$work"/logs/* >/dev/null
end=$(date +%s%N)
awk -v ns=$((end - start)) 'BEGIN { printf "cat: %.1f ms\n", ns / 1e6 }'

echo "== Idle monitor, 20 nodes, ${idle} s =="
"$here/idle_cpu.sh" "$build" "$idle"
