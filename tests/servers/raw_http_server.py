#!/usr/bin/env python3
"""A loopback HTTP server that answers with scripted raw replies, for the socket transport's tests.

It records the exact bytes of every request as one JSON line (latin-1 text) and answers by path:
  /len       200 with Content-Length          /chunk     200 with a single chunk "1a"
  /http10    an HTTP/1.0 status line          /close     Connection: close, body until the close
  /zero      Content-Length: 0, then closes    /missing   404 with a body
  /redirect  302 to /len                       /stall     headers, then silence until the client leaves
  /big?n=N   200 with N bytes of body
Binds to 127.0.0.1 only and stops by itself after its time limit.

    raw_http_server.py --port-file F --log requests.jsonl --time-limit 120
"""
import argparse
import json
import os
import socket
import socketserver
import sys
import threading
import time
from urllib.parse import parse_qs, urlsplit

CHUNK = b"abcdefghijklmnopqrstuvwxyz"


def reply_for(target):
    parts = urlsplit(target)
    path = parts.path
    if path == "/len":
        return b"HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Type: text/plain\r\n\r\nhello", False
    if path == "/chunk":
        return (b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1a\r\n" + CHUNK + b"\r\n0\r\n\r\n"), False
    if path == "/http10":
        return b"HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok", True
    if path == "/close":
        return b"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n<p>framed by the close</p>", True
    if path == "/zero":
        return b"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", True
    if path == "/missing":
        return b"HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found", False
    if path == "/redirect":
        return b"HTTP/1.1 302 Found\r\nLocation: /len\r\nContent-Length: 0\r\n\r\n", False
    if path == "/stall":
        return b"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nsome", None
    if path == "/big":
        size = int(parse_qs(parts.query).get("n", ["1048576"])[0])
        head = b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\n\r\n" % size
        return (head, size), False
    return b"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", False


class Handler(socketserver.BaseRequestHandler):
    def read_request(self):
        data = b""
        self.request.settimeout(10)
        while b"\r\n\r\n" not in data:
            block = self.request.recv(4096)
            if not block:
                return data
            data += block
        head, _, body = data.partition(b"\r\n\r\n")
        length = 0
        for line in head.split(b"\r\n"):
            if line.lower().startswith(b"content-length:"):
                length = int(line.split(b":", 1)[1].strip() or 0)
        while len(body) < length:
            block = self.request.recv(4096)
            if not block:
                break
            body += block
        return head + b"\r\n\r\n" + body

    def handle(self):
        # One request per connection is all the transport sends.
        raw = self.read_request()
        if not raw:
            return
        target = raw.split(b"\r\n", 1)[0].split(b" ")[1].decode("latin-1") if b" " in raw else "/"
        self.server.log(raw, target)
        reply, close = reply_for(target)
        if isinstance(reply, tuple):
            head, size = reply
            self.request.sendall(head)
            block = b"x" * 65536
            while size > 0:
                self.request.sendall(block[:min(size, len(block))])
                size -= min(size, len(block))
        else:
            self.request.sendall(reply)
        if close is None:  # stall: keep the connection open until the client goes away
            self.request.settimeout(self.server.time_limit)
            try:
                self.request.recv(1)
            except OSError:
                pass
        elif close:
            self.request.shutdown(socket.SHUT_WR)
        else:
            # Keep-alive: leave the connection open a moment so that only framing can end the reply.
            self.request.settimeout(15)
            try:
                self.request.recv(1)
            except OSError:
                pass


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, log_path, time_limit):
        super().__init__(("127.0.0.1", 0), Handler)
        self.log_path = log_path
        self.time_limit = time_limit
        self.lock = threading.Lock()

    def log(self, raw, target):
        record = {"time": round(time.time(), 3), "target": target, "raw": raw.decode("latin-1")}
        with self.lock, open(self.log_path, "a", encoding="utf-8") as f:
            f.write(json.dumps(record) + "\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--time-limit", type=float, default=120)
    args = parser.parse_args()
    server = Server(args.log, args.time_limit)
    tmp = args.port_file + ".tmp"
    with open(tmp, "w") as f:
        f.write(str(server.server_address[1]))
    os.replace(tmp, args.port_file)
    timer = threading.Timer(args.time_limit, server.shutdown)
    timer.daemon = True
    timer.start()
    server.serve_forever(poll_interval=0.2)
    server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
