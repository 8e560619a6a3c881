#!/usr/bin/env bash
# The processor time of following the node logs, on the real binary in an
# 80x25 pseudo-terminal (20 nodes, sounds off), beside tail -F on the same
# 19 logs in the same run: a writer appends RATE lines a second (40,000
# unless told), each its own append as a node writes it, spread over the
# 19 logs, for SECONDS seconds (10 unless told); the lines are the records
# of a brelmsim log. Given for each: the processor time per line written
# (user + system, from /proc), min/median/max over ROUNDS rounds (3 unless
# told), and the load average before and after.
#
#   bench/follow_cpu.sh BUILD_DIR [SECONDS [RATE [ROUNDS]]]
#
# BUILD_DIR should be a Release build.
set -euo pipefail
build=$(cd "${1:?usage: bench/follow_cpu.sh BUILD_DIR [SECONDS [RATE [ROUNDS]]]}" && pwd)
secs=${2:-10}
rate=${3:-40000}
rounds=${4:-3}
work=$(mktemp -d /tmp/twf-XXXX)  # short: the host's path fields hold 40 characters
trap 'rm -rf "$work"' EXIT
"$build/brelmsim" init "$work/t" --nodes 20 --own 20 --log-lines 2000 --linux-paths >/dev/null

python3 - "$build" "$work/t" "$secs" "$rate" "$rounds" <<'PY'
import fcntl, os, pty, select, statistics, struct, subprocess, sys, termios, time

build, tree, secs, rate, rounds = sys.argv[1], sys.argv[2], float(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
logdir = tree + "/bbs/LOGS"
logs = [os.path.join(logdir, "callers%d" % n) for n in range(1, 20)]
with open(logs[0], "rb") as f:
    data = f.read()
records = [data[i:i + 72] for i in range(0, len(data) - 71, 72)]
hz = os.sysconf("SC_CLK_TCK")

def ticks(pid):
    fields = open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])

def drain(fds, timeout):
    r, _, _ = select.select(fds, [], [], timeout)
    for fd in r:
        try:
            os.read(fd, 1 << 16)
        except OSError:
            pass

def one_round():
    pid, pty_fd = pty.fork()
    if pid == 0:
        os.chdir(tree + "/monitor")
        env = dict(os.environ, TERM="xterm", LANG="C.UTF-8", LC_ALL="C.UTF-8")
        os.execve(build + "/Tarnwick", [build + "/Tarnwick"], env)
    fcntl.ioctl(pty_fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    tail = subprocess.Popen(["tail", "-q", "-F", "-n", "0"] + logs, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    tail_fd = tail.stdout.fileno()
    end = time.monotonic() + 5
    while time.monotonic() < end:
        drain([pty_fd, tail_fd], 0.1)
    os.write(pty_fd, b"\x1b[3~")  # sounds off: a tune is played out before the next frame
    end = time.monotonic() + 1
    while time.monotonic() < end:
        drain([pty_fd, tail_fd], 0.1)
    fds = [os.open(p, os.O_WRONLY | os.O_APPEND) for p in logs]
    a_mon, a_tail, t0 = ticks(pid), ticks(tail.pid), time.monotonic()
    written, k = 0, 0
    while True:
        now = time.monotonic()
        if now - t0 >= secs:
            break
        due = int((now - t0) * rate)
        while written < due:
            os.write(fds[written % 19], records[k])
            k = (k + 1) % len(records)
            written += 1
        drain([pty_fd, tail_fd], 0)
    end = time.monotonic() + 2  # the last lines read and shown
    while time.monotonic() < end:
        drain([pty_fd, tail_fd], 0.05)
    b_mon, b_tail = ticks(pid), ticks(tail.pid)
    for fd in fds:
        os.close(fd)
    tail.kill()
    tail.wait()
    os.kill(pid, 15)
    end = time.monotonic() + 5
    while time.monotonic() < end:
        r, _, _ = select.select([pty_fd], [], [], 0.2)
        try:
            if r and not os.read(pty_fd, 1 << 16):
                break
        except OSError:
            break
    os.waitpid(pid, 0)
    os.close(pty_fd)
    us = lambda t: t / hz / written * 1e6
    return us(b_mon - a_mon), us(b_tail - a_tail), written / secs

print("load average before: %s" % " ".join(open("/proc/loadavg").read().split()[:3]))
mon, tl, rates = [], [], []
for _ in range(rounds):
    m, t, r = one_round()
    mon.append(m)
    tl.append(t)
    rates.append(r)
print("load average after:  %s" % " ".join(open("/proc/loadavg").read().split()[:3]))
mmm = lambda v: "/".join("%.2f" % x for x in (min(v), statistics.median(v), max(v)))
print("Following 19 logs at %.0f lines/s for %.0f s, processor time per line, min/median/max of %d rounds:" % (
    statistics.median(rates), secs, rounds))
print("  monitor: %s us (%.0f%% of a core at the median)" % (mmm(mon), statistics.median(mon) * rate / 1e4))
print("  tail -F: %s us" % mmm(tl))
print("  monitor / tail -F: %s" % mmm([m / t for m, t in zip(mon, tl)]))
PY
