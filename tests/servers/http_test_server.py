#!/usr/bin/env python3
"""Loopback HTTP server for the transport tests and the download benchmark.

Binds to 127.0.0.1 only, writes its port to a file once it listens, logs every request as one JSON
line and stops by itself after a time limit.

    http_test_server.py --port 0 --port-file port --log requests.jsonl --time-limit 600

Routes (any method):
  /echo...              200; the body is the request as received: "METHOD target", the headers, an
                        empty line, the request body
  /status/N             status N with the body "status N"
  /redirect?to=PATH     302 to PATH on this server
  /stall?seconds=S[&part=body]
                        waits S seconds (at most 30), then 200 "late"; with part=body the wait
                        comes between the headers and the body
  /bytes?size=N[&chunked=1]
                        N bytes, byte i being i % 251; chunked: without a length, in chunks
  /text?bytes=PERCENT-ENCODED
                        200; the body is the decoded bytes
  /truncated?size=N&send=M
                        announces N bytes, sends M of them and closes the connection
  /program[?cut=M][&send=M]
                        a small complete 32-bit Windows executable image (not meant to run); cut:
                        only its first M bytes, served as a whole reply; send: announces the whole
                        image, sends M bytes and closes the connection
Hostile replies (each ends when the client leaves, or after HOSTILE_SECONDS):
  /huge-length          announces 2 GiB and sends bytes as fast as the client takes them
  /endless-chunked      chunked reply whose chunks never end
  /silence              reads the request and never answers
  /trickle              headers announcing 1000 bytes, then one byte every 100 ms
  /partial-head         "HTTP/1.1 200" without the end of its line, then silence
  /loop[?...]           302 to the same target, for ever
  /count.do             the statistics ping: each request takes the next behaviour of the plan set
                        by /hostile-plan?modes=silence,huge-length,... (then "silence")
A connection that opens with a TLS handshake is logged with the method "TLS" and closed.
"""
import os
import socket
import struct
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler
from urllib.parse import parse_qs, urlsplit

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import platform_server  # noqa: E402  (one serving loop and JSON-lines log for every test server)

MAX_BODY = 1 << 20
HOSTILE_SECONDS = 30
HOSTILE_MODES = ("huge-length", "endless-chunked", "silence", "trickle", "partial-head", "loop")


def _program_image():
    """The smallest image a PE i386 check accepts: headers at 0x80, two sections of 0x200 bytes."""
    image = bytearray(0x600)
    image[0:2] = b"MZ"
    struct.pack_into("<I", image, 0x3C, 0x80)
    image[0x80:0x84] = b"PE\0\0"
    struct.pack_into("<HHIIIHH", image, 0x84, 0x14C, 2, 0, 0, 0, 224, 0x0102)
    struct.pack_into("<H", image, 0x98, 0x10B)
    for index in range(2):
        struct.pack_into("<II", image, 0x98 + 224 + index * 40 + 16, 0x200, 0x200 + index * 0x200)
    image[0x200:0x600] = bytes(i % 251 for i in range(0x400))
    return bytes(image)


PROGRAM = _program_image()
PATTERN = bytes(i % 251 for i in range(251 * 4096))  # a whole number of periods: blocks join seamlessly


PLAN = []  # behaviours of the next /count.do requests
PLAN_LOCK = threading.Lock()


class TestHandler(BaseHTTPRequestHandler):
    server_version = "morvane-test/1"
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        pass

    def handle(self):
        try:
            first = self.connection.recv(1, socket.MSG_PEEK)
        except OSError:
            return
        if first == b"\x16":
            self.server.request_log.write({"time": round(time.time(), 3), "method": "TLS", "path": None})
            return
        super().handle()

    def _read_body(self):
        try:
            size = int(self.headers.get("Content-Length") or 0)
        except ValueError:
            size = 0
        return self.rfile.read(max(0, min(size, MAX_BODY)))

    def _record(self, status, body):
        parts = urlsplit(self.path)
        self.server.request_log.write({
            "time": round(time.time(), 3),
            "method": self.command,
            "target": self.path,
            "path": parts.path,
            "query": parse_qs(parts.query, keep_blank_values=True),
            "headers": dict(self.headers.items()),
            "body": body.decode("latin-1"),
            "status": status,
        })

    def _send(self, status, content, headers=()):
        self.send_response(status)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(content)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(content)

    def _send_pattern(self, announced, count):
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(announced))
        self.end_headers()
        left = count
        while left > 0:
            piece = PATTERN[:min(left, len(PATTERN))]
            self.wfile.write(piece)
            left -= len(piece)

    def _send_chunked(self, count):
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Transfer-Encoding", "chunked")
        self.end_headers()
        left = count
        while left > 0:
            piece = PATTERN[:min(left, 251 * 400)]
            self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
            left -= len(piece)
        self.wfile.write(b"0\r\n\r\n")

    def _hostile(self, mode):
        """Misbehaves as mode says until the client gives up or the time runs out."""
        self.close_connection = True
        end = time.time() + HOSTILE_SECONDS
        try:
            if mode == "loop":
                # A planned ping's loop marks its own hops, so that they take no further plan step.
                marked = urlsplit(self.path).path == "/loop" or "&hop=1" in self.path
                target = self.path if marked else self.path + "&hop=1"
                self._send(302, b"moved", [("Location", target)])
                self.close_connection = False
                return
            if mode == "huge-length":
                self._send_head([("Content-Length", str(2 << 30))])
                while time.time() < end:
                    self.wfile.write(PATTERN[:65536])
            elif mode == "endless-chunked":
                self._send_head([("Transfer-Encoding", "chunked")])
                piece = PATTERN[:65536]
                while time.time() < end:
                    self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
            elif mode == "trickle":
                self._send_head([("Content-Length", "1000")])
                while time.time() < end:
                    self.wfile.write(b"x")
                    self.wfile.flush()
                    time.sleep(0.1)
            else:
                if mode == "partial-head":
                    self.wfile.write(b"HTTP/1.1 200")
                    self.wfile.flush()
                # Silence: wait until the client closes its end.
                self.connection.settimeout(max(0.1, end - time.time()))
                while self.connection.recv(4096):
                    pass
        except OSError:
            pass

    def _send_head(self, headers):
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.flush()

    def _handle(self):
        body = self._read_body()
        parts = urlsplit(self.path)
        query = {k: v[-1] for k, v in parse_qs(parts.query, encoding="latin-1").items()}
        path = parts.path
        if path.lstrip("/") in HOSTILE_MODES:
            self._record(0, body)
            self._hostile(path.lstrip("/"))
        elif path == "/hostile-plan":
            self._record(200, body)
            with PLAN_LOCK:
                PLAN[:] = [m for m in query.get("modes", "").split(",") if m in HOSTILE_MODES]
            self._send(200, b"planned")
        elif path == "/count.do":
            self._record(0, body)
            with PLAN_LOCK:
                mode = "loop" if query.get("hop") else PLAN.pop(0) if PLAN else "silence"
            self._hostile(mode)
        elif path.startswith("/echo"):
            self._record(200, body)
            head = "%s %s\r\n" % (self.command, self.path)
            head += "".join("%s: %s\r\n" % item for item in self.headers.items()) + "\r\n"
            self._send(200, head.encode("latin-1") + body)
        elif path.startswith("/status/"):
            status = int(path[len("/status/"):] or 500)
            self._record(status, body)
            self._send(status, b"status %d" % status)
        elif path == "/redirect":
            self._record(302, body)
            host = self.headers.get("Host", "127.0.0.1:%d" % self.server.server_address[1])
            self._send(302, b"moved", [("Location", "http://%s%s" % (host, query.get("to", "/echo")))])
        elif path == "/text":
            self._record(200, body)
            self._send(200, query.get("bytes", "").encode("latin-1"))
        elif path == "/stall":
            self._record(200, body)
            delay = min(float(query.get("seconds", 1)), 30)
            if query.get("part") == "body":
                self.send_response(200)
                self.send_header("Content-Length", "4")
                self.end_headers()
                self.wfile.flush()
                time.sleep(delay)
                self.wfile.write(b"late")
            else:
                time.sleep(delay)
                self._send(200, b"late")
        elif path == "/bytes":
            self._record(200, body)
            size = min(int(query.get("size", 0)), 1 << 30)
            if query.get("chunked"):
                self._send_chunked(size)
            else:
                self._send_pattern(size, size)
        elif path == "/truncated":
            self._record(200, body)
            size = min(int(query.get("size", 0)), 1 << 30)
            self._send_pattern(size, min(int(query.get("send", 0)), size))
            self.close_connection = True
        elif path == "/program":
            self._record(200, body)
            if "send" in query:
                self.send_response(200)
                self.send_header("Content-Type", "application/octet-stream")
                self.send_header("Content-Length", str(len(PROGRAM)))
                self.end_headers()
                self.wfile.write(PROGRAM[:int(query["send"])])
                self.close_connection = True
            else:
                self._send(200, PROGRAM[:int(query.get("cut", len(PROGRAM)))])
        else:
            self._record(404, body)
            self._send(404, b"not found")

    do_GET = _handle
    do_POST = _handle
    do_HEAD = _handle


if __name__ == "__main__":
    sys.exit(platform_server.main(handler=TestHandler, description=__doc__.splitlines()[0]))
