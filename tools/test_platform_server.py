"""Tests of the stand-in platform server: it serves the portal, logs every request, binds to
loopback only and stops by itself."""
import json
import os
import sys
import tempfile
import threading
import time
import unittest
import urllib.error
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import platform_server  # noqa: E402


class PlatformServerTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.log = os.path.join(self.dir.name, "requests.jsonl")
        self.port_file = os.path.join(self.dir.name, "port")
        self.files = os.path.join(self.dir.name, "files")
        os.mkdir(self.files)
        with open(os.path.join(self.files, "helper.exe"), "wb") as f:
            f.write(b"MZ program")
        with open(os.path.join(self.dir.name, "secret.txt"), "wb") as f:
            f.write(b"outside")
        self.thread = threading.Thread(
            target=platform_server.serve, args=(0, self.log, 2.0, self.port_file, None, self.files), daemon=True)
        self.started = time.time()
        self.thread.start()
        for _ in range(100):
            if os.path.exists(self.port_file):
                break
            time.sleep(0.02)
        with open(self.port_file) as f:
            self.base = "http://127.0.0.1:%s" % f.read()
        self.opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))

    def tearDown(self):
        self.thread.join(5)
        self.dir.cleanup()

    def records(self):
        with open(self.log, encoding="utf-8") as f:
            return [json.loads(line) for line in f]

    def test_serves_the_portal_and_logs_each_request(self):
        with self.opener.open(self.base + "/game/s/mrvn/?uid=abc&suid=123") as reply:
            page = reply.read().decode("utf-8")
        self.assertIn("WD_JAPI", page)
        self.assertIn('id="usr"', page)
        with self.assertRaises(urllib.error.HTTPError) as missing:
            self.opener.open(self.base + "/nothing")
        self.assertEqual(missing.exception.code, 404)
        self.opener.open(urllib.request.Request(self.base + "/count.do?sc=x%2By", data=b"a=1|b"))

        portal, nothing, post = self.records()
        self.assertEqual((portal["method"], portal["path"], portal["status"]), ("GET", "/game/s/mrvn/", 200))
        self.assertEqual(portal["query"], {"uid": ["abc"], "suid": ["123"]})
        self.assertEqual((nothing["path"], nothing["status"]), ("/nothing", 404))
        self.assertEqual((post["method"], post["target"], post["body"]), ("POST", "/count.do?sc=x%2By", "a=1|b"))
        self.assertEqual(post["query"], {"sc": ["x+y"]})
        self.assertIn("error", post["ping"])  # not a scrambled query: reported, not fatal

    def fetch(self, target):
        class NoRedirect(urllib.request.HTTPRedirectHandler):
            def redirect_request(self, *args):
                return None
        opener = urllib.request.build_opener(urllib.request.ProxyHandler({}), NoRedirect)
        try:
            with opener.open(self.base + target) as reply:
                return reply.status, reply.headers, reply.read()
        except urllib.error.HTTPError as error:
            return error.code, error.headers, error.read()

    def test_serves_the_pages_of_every_page_window(self):
        cases = [
            ("/game/s/jihuo/?game=mrvn", "API_success"),
            ("/game/play/?server=1", "function clientCallJs"),
            ("/chat/", "DialogBoxTopInfo"),
            ("/game/s/close/", "window.close()"),
            ("/news/1.html", "<h2>"),
        ]
        for target, marker in cases:
            with self.subTest(target=target):
                status, headers, body = self.fetch(target)
                self.assertEqual(status, 200)
                self.assertIn(marker, body.decode("utf-8"))
        portal = self.fetch("/game/s/mrvn/")[2].decode("utf-8")
        for call in ("PreloadClient", "InstallClient", "LastClientVersion", "OpenGameWindowNew", 'target="_blank"'):
            self.assertIn(call, portal)

    def test_reports_go_back_to_the_page_that_sent_them_and_are_logged(self):
        status, headers, _ = self.fetch("/report?what=clientCallJs&args=2%2C10%2C20%2C1&back=%2Fgame%2Fplay%2F%3Fserver%3D1")
        self.assertEqual((status, headers["Location"]), (302, "/game/play/?server=1"))
        status, headers, _ = self.fetch("/report?what=x&back=http%3A%2F%2Felsewhere%2F")
        self.assertEqual(status, 200)  # never sent to another site
        first = self.records()[0]
        self.assertEqual(first["query"]["args"], ["2,10,20,1"])

    def test_serves_programs_of_the_files_folder_and_nothing_outside_it(self):
        cases = [
            ("/clients/helper.exe", 200, b"MZ program"),
            ("/clients/missing.exe", 404, None),
            ("/clients/../secret.txt", 404, None),
            ("/clients/..%2Fsecret.txt", 404, None),
            ("/clients/", 404, None),
        ]
        for target, status, body in cases:
            with self.subTest(target=target):
                code, _, content = self.fetch(target)
                self.assertEqual(code, status)
                if body is not None:
                    self.assertEqual(content, body)

    def test_hostile_and_gbk_pages(self):
        status, _, big = self.fetch("/hostile/big")
        self.assertGreater(len(big), 10_000_000)
        self.assertEqual(self.fetch("/hostile/deep")[2].count(b"<div>"), 50_000)
        self.assertEqual(self.fetch("/hostile/malformed")[0], 200)
        self.assertIn("张三".encode("gbk"), self.fetch("/gbk/")[2])

    def test_binds_to_loopback_and_stops_by_itself(self):
        self.assertTrue(self.base.startswith("http://127.0.0.1:"))
        self.thread.join(10)
        self.assertFalse(self.thread.is_alive())
        self.assertLess(time.time() - self.started, 8)


if __name__ == "__main__":
    unittest.main()
