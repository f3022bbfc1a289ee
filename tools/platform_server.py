#!/usr/bin/env python3
"""Stand-in for the kiv platform's web servers, for tests and demos on one machine.

Serves the pages the client shows and logs every request it receives as one JSON line. It binds to
127.0.0.1 only and stops by itself after a time limit.

    platform_server.py --port 0 --port-file port.txt --log requests.jsonl --time-limit 600 [--files DIR]

Programs to download ("/clients/NAME") are served from the --files folder.
"""
import argparse
import html
import json
import os
import re
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit

import platform_heartbeat
import platform_service
import stats_decoder

PAGES_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "platform")



def _report(parts):
    """A page reports what it received: logged with the request; back to the page when it names one."""
    back = parse_qs(parts.query).get("back", [""])[0]
    if back.startswith("/") and not back.startswith("//"):
        return 302, b"", "text/html; charset=utf-8", {"Location": back}
    return 200, b"<html><body>reported</body></html>", "text/html; charset=utf-8", {}


def _big_page(parts):
    """About 10 MB of paragraphs: the page control must cut it, not hang on it."""
    paragraph = "<p>" + "大量文字 lots of text " * 20 + "</p>\n"
    body = ("<html><head><meta charset=\"utf-8\"><title>big</title></head><body>" +
            paragraph * (10_000_000 // len(paragraph.encode("utf-8")) + 1) + "</body></html>").encode("utf-8")
    return 200, body, "text/html; charset=utf-8", {}


def _deep_page(parts):
    """Elements nested 100 000 deep."""
    body = "<html><head><title>deep</title></head><body>" + "<div><span>" * 50_000 + "bottom" + "</body></html>"
    return 200, body.encode("ascii"), "text/html", {}


def _malformed_page(parts):
    """Markup that no well-behaved page has: stray and unclosed tags, broken attributes and entities."""
    body = (b"<html><head><title>bro<b>ken</title><body><p <<a href='x>link</a></div></div></span>"
            b"<script>var a = \"</script><table><tr><td>cell<td><ul><li>one<li>two</ul>&#xZZ; &#99999999; &bogus;"
            b"<span id=usr>\xff\xfe\x00\x80name</span><a href=\"javascript:\">js</a><img alt>"
            b"<!-- unterminated comment <p>after")
    return 200, body, "text/html; charset=utf-8", {}


def _gbk_page(parts):
    """A page in the simplified-Chinese code page, as older platform pages are."""
    text = ("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">"
            "<title>中文页面</title></head><body><span id=\"usr\">张三</span></body></html>")
    return 200, text.encode("gbk"), "text/html", {}


def _one_link_page(parts):
    """A page that is one link at its top-left corner, for tests that click it: ?href=...&target=..."""
    query = parse_qs(parts.query)
    href = html.escape(query.get("href", ["/news/1.html"])[0])
    target = html.escape(query.get("target", [""])[0])
    onclick = html.escape(query.get("onclick", [""])[0])
    body = ('<html><head><meta charset="utf-8"><title>link</title></head><body>'
            '<a href="%s" target="%s" onclick="%s">LINK LINK LINK LINK</a></body></html>' % (href, target, onclick))
    return 200, body.encode("utf-8"), "text/html; charset=utf-8", {}


def _plain_page(title):
    body = ("<html><head><meta charset=\"utf-8\"><title>%s</title></head><body><h2>%s</h2></body></html>"
            % (title, title)).encode("utf-8")
    return lambda parts: (200, body, "text/html; charset=utf-8", {})


CLIENT_NAME = re.compile(r"^[A-Za-z0-9_][A-Za-z0-9_.-]{0,99}$")


def _client_file(parts, files_dir):
    """A program of the --files folder, by its plain file name: "/clients/helper.exe"."""
    name = parts.path[len("/clients/"):]
    if not files_dir or not CLIENT_NAME.match(name):
        return None
    path = os.path.join(files_dir, name)
    if not os.path.isfile(path):
        return None
    with open(path, "rb") as f:
        return 200, f.read(), "application/octet-stream", {}


# Path prefix -> page file in PAGES_DIR, literal bytes, or a function of the request's address parts
# that returns (status, body, content type, extra headers), or None to let the next lines answer.
# First answer wins.
PAGES = [
    ("/game/s/mrvn/", "portal.html"),
    ("/game/s/jihuo/", "activation.html"),
    ("/game/s/close/", "closing.html"),
    ("/game/play/", "game.html"),
    ("/chat/", "chat.html"),
    ("/report", _report),
    ("/news/", _plain_page("更新说明")),
    ("/help/", _plain_page("帮助")),
    ("/hostile/loop", "loop.html"),
    ("/hostile/big", _big_page),
    ("/hostile/deep", _deep_page),
    ("/hostile/malformed", _malformed_page),
    ("/gbk/", _gbk_page),
    ("/test/one-link", _one_link_page),
    ("/count.do", b"ok"),  # statistics pings: accepted, read from the log
    ("/cs/send", platform_service.send),
    ("/cs/poll", platform_service.poll),
    ("/", platform_heartbeat.page),  # the customer-service heartbeat and its test setting
]

MAX_BODY = 1 << 20


class RequestLog:
    """Appends one JSON object per request to a file; safe across the server's threads."""

    def __init__(self, path):
        self._path = path
        self._lock = threading.Lock()

    def write(self, record):
        line = json.dumps(record, ensure_ascii=False, sort_keys=True)
        with self._lock:
            with open(self._path, "a", encoding="utf-8") as f:
                f.write(line + "\n")


class PlatformHandler(BaseHTTPRequestHandler):
    server_version = "kiv-standin/1"
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):  # the JSON log replaces the default stderr lines
        pass

    def _read_body(self):
        length = self.headers.get("Content-Length")
        if not length:
            return b""
        try:
            size = int(length)
        except ValueError:
            return b""
        return self.rfile.read(max(0, min(size, MAX_BODY)))

    def _ping(self, parts):
        """The decoded statistics ping of a "/count.do?sc=" request, or why it is not one."""
        for item in parts.query.split("&"):
            if item.startswith("sc="):
                try:
                    return stats_decoder.decode_ping(item[3:])
                except ValueError as error:
                    return {"error": str(error)}
        return {"error": "no sc parameter"}

    def _record(self, status, body):
        parts = urlsplit(self.path)
        record = {
            "time": round(time.time(), 3),
            "client": self.client_address[0],
            "method": self.command,
            "target": self.path,
            "path": parts.path,
            "query": {k: v for k, v in parse_qs(parts.query, keep_blank_values=True).items()},
            "headers": {k: v for k, v in self.headers.items()},
            "body": body.decode("utf-8", errors="replace"),
            "status": status,
        }
        if parts.path == "/count.do":
            record["ping"] = self._ping(parts)
        self.server.request_log.write(record)

    def _respond(self, status, content, content_type="text/html; charset=utf-8", headers=None):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        for name, value in (headers or {}).items():
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(content)))
        self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(content)

    def _page_for(self, parts):
        """(status, body, content type, extra headers) for the address, or None."""
        if parts.path.startswith("/clients/"):
            return _client_file(parts, self.server.files_dir)
        for prefix, page in PAGES:
            if parts.path.startswith(prefix):
                if callable(page):
                    reply = page(parts)
                    if reply is None:
                        continue
                    return reply
                if isinstance(page, bytes):
                    return 200, page, "text/html; charset=utf-8", {}
                with open(os.path.join(PAGES_DIR, page), "rb") as f:
                    return 200, f.read(), "text/html; charset=utf-8", {}
        return None

    def _handle(self):
        body = self._read_body()
        reply = self._page_for(urlsplit(self.path))
        if reply is None:
            reply = (404, b"<html><body>not found</body></html>", "text/html; charset=utf-8", {})
        status, content, content_type, headers = reply
        self._record(status, body)
        self._respond(status, content, content_type, headers)

    do_GET = _handle
    do_POST = _handle
    do_HEAD = _handle


def serve(port, log_path, time_limit, port_file=None, handler=None, files_dir=None):
    """Serves on 127.0.0.1 until the time limit; writes the port to port_file once listening."""
    server = ThreadingHTTPServer(("127.0.0.1", port), handler or PlatformHandler)
    server.daemon_threads = True
    server.files_dir = files_dir
    server.request_log = RequestLog(log_path)
    actual = server.server_address[1]
    if port_file:
        tmp = port_file + ".tmp"
        with open(tmp, "w") as f:
            f.write(str(actual))
        os.replace(tmp, port_file)
    timer = threading.Timer(time_limit, server.shutdown)
    timer.daemon = True
    timer.start()
    try:
        server.serve_forever(poll_interval=0.2)
    finally:
        timer.cancel()
        server.server_close()
    return actual


def main(argv=None, handler=None, description=None):
    parser = argparse.ArgumentParser(description=description or __doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=0, help="port on 127.0.0.1 (0: any free port)")
    parser.add_argument("--port-file", help="file that receives the port once the server listens")
    parser.add_argument("--log", required=True, help="file that receives one JSON line per request")
    parser.add_argument("--time-limit", type=float, default=600, help="seconds until the server stops")
    parser.add_argument("--files", help="folder of the programs served as /clients/NAME")
    args = parser.parse_args(argv)
    serve(args.port, args.log, args.time_limit, args.port_file, handler, args.files)
    return 0


if __name__ == "__main__":
    sys.exit(main())
