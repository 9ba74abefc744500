#!/usr/bin/env python3
"""Serves the built page on this machine only, as a plain static server would: a file with a
.gz beside it goes out compressed to a browser that accepts gzip.

    serve.py SITE PORT [LOG] [--pace BITS_PER_SECOND]

With LOG, each request's path is appended to that file, a line each, as it is answered.
--pace sends every response over one shared link of that speed, as a phone's link is shared
(1500000 for a common 3G link).
"""
import http.server
import os
import sys
import threading
import time
from functools import partial

TYPES = {".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
         ".pack": "application/octet-stream", ".json": "application/json", ".js": "text/javascript"}


class Link:
    """One link of a given speed: each piece sent waits until the link is free."""

    def __init__(self, bits_per_second):
        self.rate = bits_per_second / 8
        self.free_at = 0.0
        self.lock = threading.Lock()

    def send(self, out, data, piece=8192):
        for at in range(0, len(data), piece):
            chunk = data[at:at + piece]
            with self.lock:
                self.free_at = max(time.monotonic(), self.free_at) + len(chunk) / self.rate
                done = self.free_at
            time.sleep(max(0.0, done - time.monotonic()))
            out.write(chunk)


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    log = None
    link = None
    lock = threading.Lock()

    def do_GET(self):
        f = self.send_head()
        if f:
            try:
                self.send_body(f.read())
            finally:
                f.close()

    def send_body(self, data):
        if self.link:
            self.link.send(self.wfile, data)
        else:
            self.wfile.write(data)

    def log_message(self, *args):
        pass

    def log_request(self, code="-", size="-"):
        if self.log:
            with self.lock, open(self.log, "a", encoding="utf-8") as f:
                f.write(f"{self.path} {code}\n")

    def send_head(self):
        path = self.translate_path(self.path)
        gz = path + ".gz"
        accepts = "gzip" in self.headers.get("Accept-Encoding", "")
        if not (accepts and os.path.isfile(path) and os.path.isfile(gz)):
            return super().send_head()
        f = open(gz, "rb")
        size = os.fstat(f.fileno()).st_size
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(size))
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Last-Modified", self.date_time_string(int(os.path.getmtime(gz))))
        self.end_headers()
        return f


def main():
    args = sys.argv[1:]
    if "--pace" in args:
        at = args.index("--pace")
        Handler.link = Link(float(args[at + 1]))
        del args[at:at + 2]
    site, port = args[0], int(args[1])
    if len(args) > 2:
        Handler.log = args[2]
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), partial(Handler, directory=site))
    server.serve_forever()


if __name__ == "__main__":
    main()
