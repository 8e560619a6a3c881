#!/usr/bin/env python3
"""Opens the mirror page in headless Chromium and reports what it draws.

    page_probe.py CHROMIUM URL SCREENSHOT TEXT [TEXT...]

For each TEXT in turn (after the first, only once a line arrives on the
standard input): waits until the page's screen shows TEXT, then prints one
JSON line: {"updates": n, "rows": [[[class, text, colour, background], ...], ...]}
with the computed colours of every run. The page is opened once and never
reloaded. The screenshot is taken after the first TEXT. Exits 1 when a
TEXT does not show within 20 seconds.
"""
import base64
import json
import os
import subprocess
import sys
import tempfile
import time

ROWS = """JSON.stringify({updates: Number(document.body.getAttribute('data-updates') || 0),
  rows: Array.from(document.querySelectorAll('#screen > div')).map(d =>
    Array.from(d.querySelectorAll('span')).map(s => {
      const c = getComputedStyle(s);
      return [s.className, s.textContent, c.color, c.backgroundColor];
    }))})"""


class Browser:
    def __init__(self, chromium, profile):
        to_chrome_r, self.to_chrome = os.pipe()
        self.from_chrome, from_chrome_w = os.pipe()
        def fds():
            os.dup2(to_chrome_r, 3)
            os.dup2(from_chrome_w, 4)
        self.proc = subprocess.Popen(
            [chromium, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
             "--user-data-dir=" + profile, "--remote-debugging-pipe", "--window-size=1024,768",
             "about:blank"],
            preexec_fn=fds, pass_fds=(3, 4), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_chrome_r)
        os.close(from_chrome_w)
        self.next_id = 0
        self.buffer = b""

    def call(self, method, params=None, session=None):
        self.next_id += 1
        msg = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            msg["sessionId"] = session
        os.write(self.to_chrome, json.dumps(msg).encode() + b"\0")
        while True:
            while b"\0" not in self.buffer:
                chunk = os.read(self.from_chrome, 65536)
                if not chunk:
                    raise RuntimeError("the browser went away")
                self.buffer += chunk
            raw, self.buffer = self.buffer.split(b"\0", 1)
            reply = json.loads(raw)
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError(str(reply["error"]))
                return reply["result"]

    def close(self):
        self.proc.kill()
        self.proc.wait()


def main():
    chromium, url, shot, texts = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    with tempfile.TemporaryDirectory(ignore_cleanup_errors=True) as profile:
        b = Browser(chromium, profile)
        try:
            target = b.call("Target.createTarget", {"url": url})["targetId"]
            session = b.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
            for i, text in enumerate(texts):
                if i > 0 and not sys.stdin.readline():
                    return 1
                end = time.time() + 20
                while True:
                    r = b.call("Runtime.evaluate", {"expression": ROWS, "returnByValue": True}, session)
                    value = r["result"].get("value", "")
                    if text in "".join(run[1] for row in json.loads(value or '{"rows":[]}')["rows"] for run in row):
                        break
                    if time.time() > end:
                        print(json.dumps({"missing": text}), flush=True)
                        return 1
                    time.sleep(0.1)
                if i == 0 and shot:
                    png = b.call("Page.captureScreenshot", {"format": "png"}, session)["data"]
                    with open(shot, "wb") as f:
                        f.write(base64.b64decode(png))
                print(value, flush=True)
            return 0
        finally:
            b.close()


if __name__ == "__main__":
    sys.exit(main())
