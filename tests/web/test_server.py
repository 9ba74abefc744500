#!/usr/bin/env python3
"""The browser test's server: the page's own static server (tools/web/serve.py, whose --pace
gives it a phone's link), with packs that fail as a broken server or link makes them fail.

    test_server.py SITE PORT LOG [--pace BITS_PER_SECOND] [--faults FILE]

--faults names a JSON file, read at each request: {"NAME": {"mode": MODE, "times": N}, ...},
where NAME is a pack's name (the file name's first part) and MODE one of
  "short"    the pack's first half, with an honest length: a response cut short
  "garbage"  random bytes of the pack's exact length, so only its hash can tell
  "down"     503 at once, as a server behind its proxy says while it is down
for the next N requests of that pack (all of them without "times"). LOG gets one line a request:
its path, status and the time it came, in seconds.
"""
import importlib.util
import json
import os
import sys
import threading
import time
from functools import partial
from pathlib import Path

spec = importlib.util.spec_from_file_location("serve", Path(__file__).resolve().parents[2] / "tools/web/serve.py")
serve = importlib.util.module_from_spec(spec)
spec.loader.exec_module(serve)


class Handler(serve.Handler):
    faults = None
    fault_lock = threading.Lock()
    started = time.monotonic()

    def log_request(self, code="-", size="-"):
        if self.log:
            with self.lock, open(self.log, "a", encoding="utf-8") as f:
                f.write(f"{self.path} {code} {time.monotonic() - self.started:.3f}\n")

    def fault(self):
        """The fault this request meets, counting it down."""
        name = os.path.basename(self.path.split("?")[0])
        if not (self.faults and name.endswith(".pack")):
            return None
        with self.fault_lock:
            try:
                rules = json.loads(Path(self.faults).read_text())
            except (OSError, ValueError):
                return None
            rule = rules.get(name.split(".")[0])
            if not rule:
                return None
            if "times" in rule:
                if rule["times"] <= 0:
                    return None
                rule["times"] -= 1
                Path(self.faults).write_text(json.dumps(rules))
            return rule["mode"]

    def do_GET(self):
        mode = self.fault()
        if mode == "down":
            self.send_error(503, "down for the test")
            return
        if mode in ("short", "garbage"):
            data = Path(self.translate_path(self.path)).read_bytes()
            data = data[:len(data) // 2] if mode == "short" else os.urandom(len(data))
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.send_body(data)
            return
        super().do_GET()


def main():
    args = sys.argv[1:]
    site, port, Handler.log = args[0], int(args[1]), args[2]
    if "--pace" in args:
        Handler.link = serve.Link(float(args[args.index("--pace") + 1]))
    if "--faults" in args:
        Handler.faults = args[args.index("--faults") + 1]
    server = serve.http.server.ThreadingHTTPServer(("127.0.0.1", port), partial(Handler, directory=site))
    server.serve_forever()


if __name__ == "__main__":
    main()
