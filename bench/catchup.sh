#!/usr/bin/env bash
# The start-up catch-up on the real binary, beside cat and grep -F over the
# same logs in the same run: brelmsim trees of 20 nodes whose 19 caller
# logs hold 5,000, 10,000, 20,000 and 40,000 records each (1, 2, 4 and 8
# times), the monitor started in an 80x25 pseudo-terminal with TW_SAV
# saying that nothing of the logs was read. Taken for every size and round:
#  - the monitor: from its start to the frame with the ready line ("Hit F1
#    to see Main menu help"), and its resident memory there (VmRSS; VmHWM
#    is the peak);
#  - cat of the 19 logs to /dev/null;
#  - grep -F -c with the classifier's fragments over the same logs;
#  - the same monitor start without new records (the floor of a start).
# Every figure is given as min/median/max over ROUNDS rounds (3 unless
# told), with the load average before and after.
#
#   bench/catchup.sh BUILD_DIR [ROUNDS [SIZES]]
#
# SIZES is a list of records per log ("5000 10000 20000 40000" unless
# told). BUILD_DIR should be a Release build.
set -euo pipefail
build=$(cd "${1:?usage: bench/catchup.sh BUILD_DIR [ROUNDS [SIZES]]}" && pwd)
rounds=${2:-3}
sizes=${3:-5000 10000 20000 40000}
work=$(mktemp -d /tmp/twc-XXXX)  # short: the host's path fields hold 40 characters
trap 'rm -rf "$work"' EXIT

for n in $sizes; do
  "$build/brelmsim" init "$work/t$n" --nodes 20 --own 20 --log-lines "$n" --linux-paths >/dev/null
done

# The fragments the classifier looks for in an entry text.
cat >"$work/fragments" <<'EOF'
Command
Rest
bulletin
------------
Result=
or key
ing for
keywo
ble hac
red fi
ame ch
rd fai
 recovere
 replace
 kille
 moved t
LED:
**EJ
recycl
ploa
nLoa
ges dum
 - NEW
RRI
Adde
c/G
Ppe
VENT:
ned fr
led Do
Addres
ined 
leep 
led Up
* Erro
* Scri
Set acce
ultij
ed joi
* Menu 
ator p
lias u
ting ch
xtrac
le ret
 left
essag
New user 
sages rea
pening DOO
me in fi
ogin: 
ogout: 
me used 
ad name i
yped fro
EOF

python3 - "$build" "$work" "$rounds" $sizes <<'PY'
import os, pty, select, shutil, statistics, struct, subprocess, sys, termios, fcntl, time

build, work, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
sizes = [int(s) for s in sys.argv[4:]]
READY = b"Hit F1 to see Main menu help"

def logs(tree):
    d = tree + "/bbs/LOGS"
    return sorted(os.path.join(d, f) for f in os.listdir(d) if f != "callers20")

def timed(cmd, out=subprocess.DEVNULL):
    t0 = time.monotonic()
    subprocess.run(cmd, stdout=out, stderr=subprocess.DEVNULL, check=False)
    return (time.monotonic() - t0) * 1000

def status(pid, key):
    for line in open("/proc/%d/status" % pid):
        if line.startswith(key + ":"):
            return int(line.split()[1]) / 1024.0
    return 0.0

def start_monitor(tree, catch_up):
    """Starts the monitor; returns (ms to the ready frame, MB resident there, MB peak)."""
    mon = tree + "/monitor"
    if catch_up:
        with open(mon + "/TW_SAV", "wb") as f:
            f.write(b"\0" * 330)
    for name, size in bulletins[tree]:
        with open(name, "r+b") as f:
            f.truncate(size)
    t0 = time.monotonic()
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(mon)
        env = dict(os.environ, TERM="xterm", LANG="C.UTF-8", LC_ALL="C.UTF-8")
        os.execve(build + "/Tarnwick", [build + "/Tarnwick"], env)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    seen = bytearray()
    ms = None
    end = t0 + 30
    while time.monotonic() < end:
        r, _, _ = select.select([fd], [], [], 0.5)
        if not r:
            continue
        try:
            seen.extend(os.read(fd, 1 << 16))
        except OSError:
            break
        if seen.find(READY, max(0, len(seen) - (1 << 17))) >= 0:
            ms = (time.monotonic() - t0) * 1000
            break
    rss = status(pid, "VmRSS") if ms else 0.0
    peak = status(pid, "VmHWM") if ms else 0.0
    os.kill(pid, 15)
    while True:  # drain, so that the monitor can write its last frame and stop
        r, _, _ = select.select([fd], [], [], 5)
        try:
            if not r or not os.read(fd, 1 << 16):
                break
        except OSError:
            break
    os.waitpid(pid, 0)
    os.close(fd)
    if ms is None:
        sys.exit("the monitor did not reach its ready screen on " + tree)
    return ms, rss, peak

def mmm(values, fmt="%.1f"):
    v = sorted(values)
    return "/".join(fmt % x for x in (v[0], statistics.median(v), v[-1]))

trees = {n: "%s/t%d" % (work, n) for n in sizes}
bulletins = {}
for t in trees.values():
    b = t + "/bbs/BULL"
    bulletins[t] = [(os.path.join(b, f), os.path.getsize(os.path.join(b, f))) for f in os.listdir(b)]
    subprocess.run(["cat"] + logs(t), stdout=subprocess.DEVNULL)  # into the page cache

print("load average before: %s" % " ".join(open("/proc/loadavg").read().split()[:3]))
rows = {}
for r in range(rounds):
    for n in sizes:
        t = trees[n]
        files = logs(t)
        row = rows.setdefault(n, {"mon": [], "rss": [], "peak": [], "cat": [], "grep": [], "base": [], "brss": []})
        row["cat"].append(timed(["cat"] + files))
        # Into a pipe: GNU grep stops at the first match when its output is /dev/null.
        row["grep"].append(timed(["grep", "-F", "-c", "-f", work + "/fragments"] + files, subprocess.PIPE))
        ms, rss, peak = start_monitor(t, True)
        row["mon"].append(ms)
        row["rss"].append(rss)
        row["peak"].append(peak)
        ms, rss, _ = start_monitor(t, False)
        row["base"].append(ms)
        row["brss"].append(rss)
print("load average after:  %s" % " ".join(open("/proc/loadavg").read().split()[:3]))
print("Catch-up of 19 logs to the ready screen, min/median/max of %d rounds (ms, MB):" % rounds)
print("%9s %21s %17s %20s %20s %16s %16s %16s" % ("records", "monitor", "cat", "grep -F", "start, none new",
                                                  "monitor/cat", "RSS", "peak RSS"))
for n in sizes:
    row = rows[n]
    ratio = [m / c for m, c in zip(row["mon"], row["cat"])]
    print("%9d %21s %17s %20s %20s %16s %16s %16s" % (19 * n, mmm(row["mon"]), mmm(row["cat"]), mmm(row["grep"]),
                                                      mmm(row["base"]), mmm(ratio), mmm(row["rss"]),
                                                      mmm(row["peak"])))
print("Resident memory of a start without new records: %s MB" % mmm(rows[sizes[0]]["brss"]))
PY
