#!/usr/bin/env python3
"""A small HTTP server for the tests, on the standard library alone.

It binds 127.0.0.1 on a port the system picks, prints that port on a line of
its own on stdout, and answers from a JSON route table that it reads afresh
for every request, so a test may change the routes while it runs. The table
maps a request path (the query string left out) to a route:

  {"kind": "body", "status": 200, "content_type": "...", "file": "PATH"}
      the bytes of the file, or of "text" when no file is named
  {"kind": "redirect", "status": 302, "location": "URL"}
  {"kind": "large", "size": N, "content_length": true}
      N bytes, with or without a Content-Length (without, the end of the body
      is the end of the connection)
  {"kind": "stall", "seconds": S}
      no answer at all until the client goes away or S seconds pass
  {"kind": "ocsp", "command": ["openssl", "ocsp", ...]}
      an OCSP responder: the request (the body of a POST, or the base64
      text of a GET after the route's path) goes to the command with
      "-reqin FILE -respout FILE" added, and its response is the answer
      (application/ocsp-response); 400 for a GET that is no base64, 500
      when the command makes no response in time

Any route may also carry "record": "PATH", the file that receives every
request it answers (each replaces the one before): the line "METHOD PATH",
the header lines as received, an empty line, and the body. A route with
"prefix": true also answers every path below it ("/ocsp" answers
"/ocsp/MEow..."). Any other path is answered 404.

Each accepted connection is counted in the file given by --connections, so a
test can tell that a client did not connect at all.

Nothing runs unbounded: reads time out, bodies and stalls have caps, and the
server ends by itself when its parent goes or its lifetime is over.
"""

import argparse
import base64
import binascii
import http.server
import json
import os
import select
import subprocess
import tempfile
import threading
import time
import urllib.parse

MAX_REQUEST_BODY = 64 << 20
MAX_LARGE_BODY = 256 << 20
MAX_STALL_SECONDS = 30
RESPONDER_SECONDS = 20
SOCKET_TIMEOUT_SECONDS = 10
CHUNK = 64 << 10


def write_atomically(path, data):
    # A name of its own per thread, as threads may record at once.
    temporary = "%s.%d.tmp" % (path, threading.get_ident())
    with open(temporary, "wb") as out:
        out.write(data)
    os.replace(temporary, path)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    request_queue_size = 64  # room for every client thread of a test at once

    def __init__(self, routes, connections):
        super().__init__(("127.0.0.1", 0), Handler)
        self.routes_path = routes
        self.connections_path = connections
        self.connections = 0
        write_atomically(self.connections_path, b"0\n")

    def verify_request(self, request, client_address):
        # Runs on the serving thread, once for each accepted connection.
        self.connections += 1
        write_atomically(self.connections_path, b"%d\n" % self.connections)
        return True

    def handle_error(self, request, client_address):
        # A client that hangs up early is what several tests do on purpose.
        pass

    def route_for(self, path):
        with open(self.routes_path, "rb") as table:
            routes = json.load(table)
        if path in routes:
            return path, routes[path]
        for prefix, route in routes.items():
            if route.get("prefix") and path.startswith(prefix.rstrip("/") + "/"):
                return prefix, route
        return None


class Handler(http.server.BaseHTTPRequestHandler):
    timeout = SOCKET_TIMEOUT_SECONDS

    def log_message(self, format, *args):
        pass

    def do_GET(self):
        self.answer()

    def do_POST(self):
        self.answer()

    def answer(self):
        body = self.read_body()
        if body is None:
            self.send_error(413)
            return
        path = urllib.parse.urlsplit(self.path).path
        found = self.server.route_for(path)
        if found is None:
            self.reply(404, "text/plain", b"")
            return
        route_path, route = found
        if "record" in route:
            self.record(route["record"], body)
        self.route_path = route_path
        self.request_body = body
        getattr(self, "serve_" + route["kind"])(route)

    def read_body(self):
        length = int(self.headers.get("Content-Length", "0"))
        if length < 0 or length > MAX_REQUEST_BODY:
            return None
        return self.rfile.read(length)

    def record(self, path, body):
        lines = ["%s %s" % (self.command, self.path)]
        lines += ["%s: %s" % (name, value) for name, value in self.headers.items()]
        write_atomically(path, ("\n".join(lines) + "\n\n").encode("latin-1") + body)

    def reply(self, status, content_type, body, content_length=True):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        if content_length:
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def serve_body(self, route):
        if "file" in route:
            with open(route["file"], "rb") as source:
                body = source.read()
        else:
            body = route.get("text", "").encode("utf-8")
        content_type = route.get("content_type", "application/octet-stream")
        self.reply(route.get("status", 200), content_type, body)

    def serve_redirect(self, route):
        self.send_response(route.get("status", 302))
        self.send_header("Location", route["location"])
        self.send_header("Content-Length", "0")
        self.end_headers()

    def serve_large(self, route):
        size = min(int(route["size"]), MAX_LARGE_BODY)
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        if route.get("content_length", True):
            self.send_header("Content-Length", str(size))
        self.end_headers()
        chunk = b"A" * CHUNK
        try:
            for start in range(0, size, CHUNK):
                self.wfile.write(chunk[: min(CHUNK, size - start)])
        except OSError:
            pass  # the client stopped reading at its limit
        self.close_connection = True

    def ocsp_request(self):
        if self.command == "POST":
            return self.request_body
        # The GET form: the base64 text, percent-encoded, after the path.
        text = urllib.parse.urlsplit(self.path).path[len(self.route_path.rstrip("/")) + 1:]
        try:
            return base64.b64decode(urllib.parse.unquote(text), validate=True)
        except (binascii.Error, ValueError):
            return None

    def serve_ocsp(self, route):
        request = self.ocsp_request()
        if request is None:
            self.reply(400, "text/plain", b"")
            return
        with tempfile.TemporaryDirectory() as work:
            request_file = os.path.join(work, "request.der")
            response_file = os.path.join(work, "response.der")
            with open(request_file, "wb") as out:
                out.write(request)
            command = route["command"] + ["-reqin", request_file, "-respout", response_file]
            try:
                subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, timeout=RESPONDER_SECONDS, check=False)
            except (OSError, subprocess.TimeoutExpired):
                pass
            if not os.path.exists(response_file):
                self.reply(500, "text/plain", b"")
                return
            with open(response_file, "rb") as source:
                self.reply(200, "application/ocsp-response", source.read())

    def serve_stall(self, route):
        # Readable means the client closed (or sent more): either way, done.
        deadline = time.monotonic() + min(float(route.get("seconds", 5)), MAX_STALL_SECONDS)
        while time.monotonic() < deadline:
            readable, _, _ = select.select([self.connection], [], [], deadline - time.monotonic())
            if readable:
                break
        self.close_connection = True


def watch(parent, lifetime):
    deadline = time.monotonic() + lifetime
    while os.getppid() == parent and time.monotonic() < deadline:
        time.sleep(0.2)
    os._exit(0)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--routes", required=True, help="the JSON route table")
    parser.add_argument("--connections", required=True, help="the file that counts accepted connections")
    parser.add_argument("--lifetime", type=float, default=300, help="seconds after which the server ends")
    args = parser.parse_args()
    server = Server(args.routes, args.connections)
    threading.Thread(target=watch, args=(os.getppid(), args.lifetime), daemon=True).start()
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
