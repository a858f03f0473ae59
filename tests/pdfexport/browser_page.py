#!/usr/bin/env python3
"""Opens a page in headless Chromium in real time, with a viewport of exactly
the given size, and prints the value of a script expression evaluated in it
once it has loaded (a promise is awaited) as JSON. Unlike a run on virtual
time, animation frames and CSS transitions run as in a browser on a screen.

    browser_page.py URL WIDTH HEIGHT EXPRESSION_FILE SECONDS

The browser is driven through its DevTools protocol over a pipe, so nothing
listens on the network; its own traffic goes nowhere. Exit status 1 when the
expression throws or takes longer than SECONDS.
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile


class Browser:
    def __init__(self, width, height):
        self.profile = tempfile.mkdtemp(prefix="browser-page-")
        commands_r, self.commands = os.pipe()
        self.replies, replies_w = os.pipe()

        def on_fds_3_and_4():
            os.dup2(commands_r, 3)
            os.dup2(replies_w, 4)

        self.process = subprocess.Popen(
            ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
             "--no-first-run", "--disable-background-networking", "--disable-component-update",
             "--disable-sync", "--host-resolver-rules=MAP * ~NOTFOUND",
             "--user-data-dir=" + self.profile, f"--window-size={width},{height}",
             "--remote-debugging-pipe", "about:blank"],
            pass_fds=(3, 4), preexec_fn=on_fds_3_and_4,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(commands_r)
        os.close(replies_w)
        self.pending = b""
        self.last_id = 0
        self.events = []

    def close(self):
        self.process.kill()
        self.process.wait()
        os.close(self.commands)
        os.close(self.replies)
        shutil.rmtree(self.profile, ignore_errors=True)

    def message(self):
        while b"\0" not in self.pending:
            chunk = os.read(self.replies, 65536)
            if not chunk:
                raise RuntimeError("the browser ended")
            self.pending += chunk
        raw, self.pending = self.pending.split(b"\0", 1)
        return json.loads(raw)

    def call(self, method, params=None, session=None):
        self.last_id += 1
        request = {"id": self.last_id, "method": method, "params": params or {}}
        if session:
            request["sessionId"] = session
        os.write(self.commands, json.dumps(request).encode() + b"\0")
        while True:
            reply = self.message()
            if reply.get("id") == self.last_id:
                if "error" in reply:
                    raise RuntimeError(f"{method}: {reply['error']}")
                return reply["result"]
            self.events.append(reply)

    def wait_for(self, event):
        while True:
            for i, seen in enumerate(self.events):
                if seen.get("method") == event:
                    del self.events[i]
                    return seen
            self.events.append(self.message())


def main():
    url, width, height, expression_file, seconds = sys.argv[1:6]
    with open(expression_file, encoding="utf-8") as f:
        expression = f.read()
    width, height = int(width), int(height)
    signal.alarm(int(float(seconds)) + 60)  # a browser that hangs ends the run
    browser = Browser(width, height)
    try:
        target = next(t for t in browser.call("Target.getTargets")["targetInfos"]
                      if t["type"] == "page")
        session = browser.call("Target.attachToTarget",
                               {"targetId": target["targetId"], "flatten": True})["sessionId"]
        browser.call("Page.enable", session=session)
        browser.call("Emulation.setDeviceMetricsOverride",
                     {"width": width, "height": height, "deviceScaleFactor": 1,
                      "mobile": False}, session)
        browser.call("Page.navigate", {"url": url}, session)
        browser.wait_for("Page.loadEventFired")
        result = browser.call("Runtime.evaluate",
                              {"expression": expression, "awaitPromise": True,
                               "returnByValue": True, "timeout": float(seconds) * 1000},
                              session)
    finally:
        browser.close()
    if "exceptionDetails" in result:
        print(json.dumps(result["exceptionDetails"]), file=sys.stderr)
        return 1
    print(json.dumps(result["result"].get("value")))
    return 0


if __name__ == "__main__":
    sys.exit(main())
