#!/usr/bin/env bash
# Measures how much processor time an idle monitor takes: a fresh demo tree
# of 20 nodes (NODES=n for another count) with nobody online, the monitor in
# an 80x25 tmux pane, its user and system time read from /proc before and
# after a quiet stretch.
#
#   bench/idle_cpu.sh BUILD_DIR [SECONDS]
set -euo pipefail
build=${1:?usage: bench/idle_cpu.sh BUILD_DIR [SECONDS]}
secs=${2:-60}
build=$(cd "$build" && pwd)
tree=$(mktemp -d /tmp/tw-idle-XXXXXX)
sock=tw-idle-$$
cleanup() {
  tmux -L "$sock" kill-server 2>/dev/null || true
  rm -rf "$tree"
}
trap cleanup EXIT

"$build/brelmsim" init "$tree/t" --nodes "${NODES:-20}" --own "${NODES:-20}" >/dev/null
tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 \
  "cd '$tree/t/monitor' && TW_DRIVE_C='$tree/t/drive_c' exec '$build/Tarnwick'"
sleep 10  # start-up and the start-up ticker message
pid=$(tmux -L "$sock" list-panes -F '#{pane_pid}')
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
a=$(ticks)
sleep "$secs"
b=$(ticks)
awk -v t=$((b - a)) -v hz="$hz" -v s="$secs" \
  'BEGIN { printf "idle monitor: %d ticks in %d s = %.2f%% of one core\n", t, s, 100 * t / hz / s }'
