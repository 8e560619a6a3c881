#!/usr/bin/env bash
# What a lock held by the host costs the monitor, measured on the real
# binary in a pseudo-terminal (80x25) on a brelmsim tree of 20 nodes, with
# `tail -F` on the monitor's queue file beside it in the same run:
#  - login notice -> line on the screen: 200 logins written by
#    `brelmsim login` (the host's own writer, which holds the queue's lock
#    while it appends), from the write (inotify on the queue's folder) to
#    the frame that shows the line, and to tail -F's output of the record;
#  - a burst of 500 node messages written under one lock: from the writer's
#    release to the frame that shows the last of them;
#  - the processor time of the monitor while it is idle for IDLE seconds
#    (after the start-up), and while another program holds its queue for
#    HELD seconds.
#
#   bench/lock_wait.sh BUILD_DIR [HELD_SECONDS [IDLE_SECONDS]]
#
# BUILD_DIR should be a Release build.
set -euo pipefail
build=$(cd "${1:?usage: bench/lock_wait.sh BUILD_DIR [HELD_SECONDS [IDLE_SECONDS]]}" && pwd)
held=${2:-60}
idle=${3:-60}
work=$(mktemp -d /tmp/tw-lockwait-XXXXXX)
trap 'rm -rf "$work"' EXIT
"$build/brelmsim" init "$work/t" --nodes 20 --own 20 >/dev/null

python3 - "$build" "$work/t" "$held" "$idle" <<'PY'
import ctypes, fcntl, os, pty, random, re, select, struct, subprocess, sys, termios, time

build, tree, held, idle = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
queue_dir = tree + "/drive_c/BBS/MSGQ"
queue = queue_dir + "/MSGQ20"
brelmsim = build + "/brelmsim"

# The monitor in a pseudo-terminal of 80x25.
pid, pty_fd = pty.fork()
if pid == 0:
    os.chdir(tree + "/monitor")
    env = dict(os.environ, TW_DRIVE_C=tree + "/drive_c", TERM="xterm", LANG="C.UTF-8", LC_ALL="C.UTF-8")
    os.execve(build + "/Tarnwick", [build + "/Tarnwick"], env)
fcntl.ioctl(pty_fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))

# Writes to the queue, seen by inotify on its folder.
libc = ctypes.CDLL("libc.so.6", use_errno=True)
IN_MODIFY = 0x2
ino = libc.inotify_init1(os.O_NONBLOCK)
libc.inotify_add_watch(ino, queue_dir.encode(), IN_MODIFY)

tail = subprocess.Popen(["tail", "-F", "-c", "0", queue], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
os.set_blocking(tail.stdout.fileno(), False)

escapes = re.compile(rb"\x1b(\[[0-9;?]*[ -/]*[@-~]|[()][0-9A-Za-z]|[=>78M])")
screen_text = bytearray()   # what the monitor wrote, escapes removed
tail_bytes = bytearray()
tail_chunks = []            # (time, length of tail_bytes after the chunk)
modified = []               # times of IN_MODIFY on MSGQ20 since the last login began

def pump(timeout):
    """Reads whatever came within timeout seconds; returns the time it came."""
    r, _, _ = select.select([pty_fd, tail.stdout.fileno(), ino], [], [], timeout)
    now = time.monotonic()
    for fd in r:
        if fd == pty_fd:
            try:
                screen_text.extend(escapes.sub(b"", os.read(pty_fd, 1 << 16)))
            except OSError:
                pass
        elif fd == ino:
            data = os.read(ino, 1 << 16)
            at = 0
            while at < len(data):
                _, mask, _, n = struct.unpack_from("iIII", data, at)
                name = data[at + 16:at + 16 + n].rstrip(b"\0")
                if name == b"MSGQ20":
                    modified.append(now)
                at += 16 + n
        else:
            tail_bytes.extend(os.read(fd, 1 << 16) or b"")
            tail_chunks.append((now, len(tail_bytes)))
    return now

def tail_time(text, start):
    """When tail -F put out text (found after offset start), or None."""
    at = tail_bytes.find(text, start)
    if at < 0:
        return None
    return next(t for t, end in tail_chunks if end >= at + len(text))

def wait_for(buffer, text, limit=10.0, start=0):
    """Pumps until text is in buffer after start; the time it was first seen, or None."""
    end = time.monotonic() + limit
    while True:
        if buffer.find(text, start) >= 0:
            return time.monotonic()
        if time.monotonic() > end:
            return None
        pump(0.05)

def pct(values, p):
    v = sorted(values)
    return v[min(len(v) - 1, int(p * (len(v) - 1) + 0.5))]

def cpu_ticks():
    fields = open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])

def take_lock(path):
    """Opens path and takes the monitor's deny-all lock on it, as a node would."""
    fd = os.open(path, os.O_RDWR)
    fcntl.fcntl(fd, getattr(fcntl, "F_OFD_SETLKW", 38), struct.pack("hh4xqqi4x", fcntl.F_WRLCK, 0, 1 << 32, 1, 0))
    return fd

if wait_for(screen_text, b"Hit F1 to see Main menu help", 30) is None:
    sys.exit("the monitor did not start")
# Sounds off (Del): a tune is played out before the next frame is drawn,
# and the burst's 500 node-message tunes would take a minute.
os.write(pty_fd, b"\x1b[3~")
hz = os.sysconf("SC_CLK_TCK")
# 0. Idle, once the start-up has passed.
time.sleep(10)
a = cpu_ticks()
end = time.monotonic() + idle
while time.monotonic() < end:
    pump(0.5)
b = cpu_ticks()
print("Idle for %d s: %d ticks = %.2f%% of one core" % (idle, b - a, 100.0 * (b - a) / hz / idle))


# 1. Login notices written by brelmsim, beside tail -F.
def load():
    return " ".join(open("/proc/loadavg").read().split()[:3])
load_before = load()
random.seed(1)
monitor_ms, tail_ms, missed = [], [], 0
on = {}
for i in range(200):
    node = i % 19 + 1
    if node in on:
        subprocess.run([brelmsim, "logout", tree, str(node)], check=True)
        wait_for(screen_text, on.pop(node) + b" left the system", 5, len(screen_text) - 4096)
        time.sleep(0.02)
    pump(0)
    modified.clear()
    name = b"User%03d Bench" % i
    screen_from, tail_from = len(screen_text), len(tail_bytes)
    p = subprocess.Popen([brelmsim, "login", tree, str(node), name.decode()])
    shown = wait_for(screen_text, name + b" entered the system", 5, max(0, screen_from - 200))
    seen = wait_for(tail_bytes, name, 2, tail_from) and tail_time(name, tail_from)
    p.wait()
    on[node] = name
    if not modified or shown is None:
        missed += 1
        continue
    monitor_ms.append((shown - modified[0]) * 1000)
    if seen is not None:
        tail_ms.append((seen - modified[0]) * 1000)
    time.sleep(0.02 + random.random() * 0.03)
print("Login notice written -> line on the screen, %d logins by brelmsim, 20 nodes (load average %s, then %s):" % (
    len(monitor_ms), load_before, load()))
print("  monitor: p50 %.2f ms  p95 %.2f ms  max %.2f ms%s" % (
    pct(monitor_ms, 0.5), pct(monitor_ms, 0.95), max(monitor_ms), "  (%d not seen)" % missed if missed else ""))
print("  tail -F: p50 %.2f ms  p95 %.2f ms  max %.2f ms  (%d of the records seen)" % (
    pct(tail_ms, 0.5), pct(tail_ms, 0.95), max(tail_ms), len(tail_ms)))

# 2. A burst of 500 node messages written under one lock.
fd = take_lock(queue)
for k in range(1, 501):
    text = b"Burst %03d" % k
    os.lseek(fd, 0, os.SEEK_END)
    os.write(fd, struct.pack("<HBH", 1, 255, len(text)) + text.ljust(72, b"\0"))
time.sleep(1)  # the monitor meets the lock and waits
start = len(screen_text)
released = time.monotonic()
os.close(fd)
done = wait_for(screen_text, b"#1  Burst 500", 20, start)
print("500 node messages written under one lock -> the last on the screen: %s after the release" % (
    "%.0f ms" % ((done - released) * 1000) if done else "not within 20 s"))

# 3. The monitor's processor time while another program holds its queue.
fd = take_lock(queue)
a = cpu_ticks()
end = time.monotonic() + held
while time.monotonic() < end:
    pump(0.5)
b = cpu_ticks()
os.close(fd)
print("Queue held by another program for %d s: %d ticks = %.2f%% of one core" % (held, b - a, 100.0 * (b - a) / hz / held))

os.kill(pid, 15)
os.waitpid(pid, 0)
tail.kill()
PY
