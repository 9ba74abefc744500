#!/usr/bin/env python3
"""Serves the built page on this machine only, as a plain static server would: a file with a
.gz beside it goes out compressed to a browser that accepts gzip.

    serve.py SITE PORT [LOG]

With LOG, each request's path is appended to that file, a line each, as it is answered.
"""
import http.server
import os
import sys
import threading
from functools import partial

TYPES = {".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
         ".pack": "application/octet-stream", ".json": "application/json", ".js": "text/javascript"}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    log = None
    lock = threading.Lock()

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
    site, port = sys.argv[1], int(sys.argv[2])
    if len(sys.argv) > 3:
        Handler.log = sys.argv[3]
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), partial(Handler, directory=site))
    server.serve_forever()


if __name__ == "__main__":
    main()
