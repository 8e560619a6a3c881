#!/usr/bin/env bash
# What attacks on the web mirror cost the real monitor, and whether a
# correct request is answered meanwhile: the monitor in an 80x25 tmux pane
# on a brelmsim tree with TW_HTTP on loopback, its user and system time
# read from /proc around each attack, while a correct request is tried
# every 0.2 s from 127.0.0.1:
#  - tokens: CONNS connections (8 by default) that send requests with a
#    wrong token as fast as they can, reconnecting whenever the mirror
#    closes them;
#  - silent: CONNS connections from each of 127.0.0.2 to .5 that send
#    nothing, renewed as soon as they are cut;
#  - stalled: the same, each sending the first byte of a request.
#
#   bench/web_flood.sh BUILD_DIR [SECONDS [CONNS]]
#
# BUILD_DIR should be a Release build.
set -euo pipefail
build=$(cd "${1:?usage: bench/web_flood.sh BUILD_DIR [SECONDS [CONNS]]}" && pwd)
secs=${2:-20}
conns=${3:-8}
work=$(mktemp -d /tmp/tw-webflood-XXXXXX)
sock=tw-webflood-$$
cleanup() {
  tmux -L "$sock" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
"$build/brelmsim" init "$work/t" --nodes 4 --own 4 >/dev/null
TMUX_TMPDIR=$work tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 \
  "cd '$work/t/monitor' && TW_DRIVE_C='$work/t/drive_c' TW_HTTP=127.0.0.1:$port exec '$build/Tarnwick'"
for _ in $(seq 100); do [ -s "$work/t/monitor/TW_HTTP.KEY" ] && break; sleep 0.1; done
sleep 2
pid=$(TMUX_TMPDIR=$work tmux -L "$sock" list-panes -F '#{pane_pid}')

python3 - "$pid" "$port" "$(head -n1 "$work/t/monitor/TW_HTTP.KEY")" "$secs" "$conns" <<'PY'
import multiprocessing, os, socket, sys, time

pid, port, token, secs, conns = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], float(sys.argv[4]), int(sys.argv[5])
hz = os.sysconf("SC_CLK_TCK")
host = "Host: 127.0.0.1:%d\r\n" % port
wrong = ("GET /status HTTP/1.1\r\n" + host + "Authorization: Bearer " + "a" * 64 + "\r\n\r\n").encode()
right = ("GET /status HTTP/1.1\r\n" + host + "Authorization: Bearer " + token + "\r\nConnection: close\r\n\r\n").encode()

def ticks():
    fields = open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])

def connect(source=None, timeout=2.0):
    s = socket.socket()
    s.settimeout(timeout)
    if source:
        s.bind((source, 0))
    s.connect(("127.0.0.1", port))
    return s

def tokens(end, counts):
    """Wrong tokens as fast as the mirror takes them, one request at a time."""
    s, answered = None, {}
    while time.monotonic() < end:
        try:
            if s is None:
                s = connect()
            s.sendall(wrong)
            reply = s.recv(4096)
            if not reply:
                raise OSError
            code = reply[9:12].decode(errors="replace")
            answered[code] = answered.get(code, 0) + 1
            if b"Connection: close" in reply:
                s.close()
                s = None
        except OSError:
            if s is not None:
                s.close()
            s = None
    counts.put(answered)

def silent(end, source, first, counts):
    """conns connections from source that send first and stall, each renewed once it is cut."""
    open_, renewed = [], 0
    while time.monotonic() < end:
        for s in list(open_):
            try:
                s.setblocking(False)
                if s.recv(1, socket.MSG_PEEK) == b"":
                    raise OSError
            except BlockingIOError:
                continue
            except OSError:
                pass
            s.close()
            open_.remove(s)
            renewed += 1
        while len(open_) < conns:
            try:
                open_.append(connect(source))
                if first:
                    open_[-1].sendall(first)
            except OSError:
                break
        time.sleep(0.005)
    counts.put({"renewed": renewed})

def attack(name, workers):
    end = time.monotonic() + secs
    counts = multiprocessing.Queue()
    procs = [multiprocessing.Process(target=w, args=(end,) + a + (counts,)) for w, a in workers]
    t0, c0 = time.monotonic(), ticks()
    for p in procs:
        p.start()
    tried = ok = 0
    worst = 0.0
    while time.monotonic() < end:
        tried += 1
        start = time.monotonic()
        try:
            s = connect(timeout=5.0)
            s.sendall(right)
            reply = b""
            while True:
                chunk = s.recv(65536)
                if not chunk:
                    break
                reply += chunk
            s.close()
            ok += reply.startswith(b"HTTP/1.1 200")
        except OSError:
            pass
        worst = max(worst, time.monotonic() - start)
        time.sleep(0.2)
    for p in procs:
        p.join()
    used = (ticks() - c0) / hz / (time.monotonic() - t0)
    total = {}
    for _ in procs:
        for k, v in counts.get().items():
            total[k] = total.get(k, 0) + v
    per_second = {k: round(v / secs) for k, v in sorted(total.items())}
    print("%-7s monitor %.0f%% of one core; attackers' answers per second %s; correct requests answered %d of %d, "
          "the slowest in %.2f s" % (name, 100 * used, per_second, ok, tried, worst))

c0, t0 = ticks(), time.monotonic()
time.sleep(2)
print("idle    monitor %.1f%% of one core" % (100 * (ticks() - c0) / hz / (time.monotonic() - t0)))
attack("tokens", [(tokens, ()) for _ in range(conns)])
time.sleep(6)  # the mirror's head deadline lets go of what is left
attack("silent", [(silent, ("127.0.0.%d" % k, b"")) for k in range(2, 6)])
time.sleep(6)
attack("stalled", [(silent, ("127.0.0.%d" % k, b"G")) for k in range(2, 6)])
PY
