"""HTTPS file server for the update tests, on 127.0.0.1 at a free port.

Usage: local_https_server.py ROOT CERTIFICATE KEY LOG

Prints the port on the first line of standard output once it listens, and ends when its
standard input closes (so it never outlives the test that started it). Every request is
appended to LOG as one JSON line {"path": ..., "headers": {...}}.

Paths:
  /status/CODE       answers CODE with a short body
  /nolength/FILE     FILE without a Content-Length (the end of the body is the connection's end)
  /slow/FILE         FILE in small pieces with pauses, for cancellation
  /stall/FILE        the headers of FILE, then nothing for 10 seconds, for timeouts
  /redirect?to=URL   answers 302 to URL
  /FILE              FILE from ROOT, with a Content-Length
"""

import http.server
import json
import os
import ssl
import sys
import threading
import time
import urllib.parse

ROOT, CERTIFICATE, KEY, LOG = sys.argv[1:5]
LOG_LOCK = threading.Lock()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *arguments):
        pass

    def do_GET(self):
        with LOG_LOCK, open(LOG, "a", encoding="utf-8") as log:
            log.write(json.dumps({"path": self.path, "headers": dict(self.headers)}) + "\n")
        url = urllib.parse.urlsplit(self.path)
        parts = url.path.split("/")
        if parts[1] == "status":
            return self.answer(int(parts[2]), b"status page\n")
        if parts[1] == "redirect":
            target = urllib.parse.parse_qs(url.query)["to"][0]
            self.send_response(302)
            self.send_header("Location", target)
            self.send_header("Content-Length", "0")
            return self.end_headers()
        mode = parts[1] if parts[1] in ("nolength", "slow", "stall") else None
        name = "/".join(parts[2:] if mode else parts[1:])
        path = os.path.realpath(os.path.join(ROOT, name))
        if not path.startswith(os.path.realpath(ROOT) + os.sep) or not os.path.isfile(path):
            return self.answer(404, b"not found\n")
        with open(path, "rb") as file:
            body = file.read()
        if mode is None:
            return self.answer(200, body)
        self.send_response(200)
        self.send_header("Connection", "close")
        if mode != "nolength":
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.close_connection = True
        if mode == "stall":
            time.sleep(10)
        step = 1024 if mode == "slow" else 65536
        for start in range(0, len(body), step):
            self.wfile.write(body[start:start + step])
            self.wfile.flush()
            if mode == "slow":
                time.sleep(0.05)

    def answer(self, status, body):
        self.send_response(status)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


def end_with_parent():
    sys.stdin.read()
    os._exit(0)


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(CERTIFICATE, KEY)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=end_with_parent, daemon=True).start()
    print(server.server_address[1], flush=True)
    server.serve_forever()


main()
