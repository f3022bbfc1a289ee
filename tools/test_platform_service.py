"""Tests of the stand-in platform's customer-service queue, through the server as the plug-in and
the tests reach it."""
import os
import sys
import tempfile
import threading
import time
import unittest
import urllib.error
import urllib.request
from urllib.parse import quote

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import platform_server  # noqa: E402
import platform_service  # noqa: E402


class CustomerServiceQueueTest(unittest.TestCase):
    def setUp(self):
        platform_service.clear()
        self.dir = tempfile.TemporaryDirectory()
        port_file = os.path.join(self.dir.name, "port")
        self.thread = threading.Thread(
            target=platform_server.serve, args=(0, os.path.join(self.dir.name, "log"), 2.0, port_file), daemon=True)
        self.thread.start()
        for _ in range(100):
            if os.path.exists(port_file):
                break
            time.sleep(0.02)
        with open(port_file) as f:
            self.base = "http://127.0.0.1:%s" % f.read()
        self.opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))

    def tearDown(self):
        self.thread.join(5)
        self.dir.cleanup()

    def get(self, target):
        try:
            with self.opener.open(self.base + target) as reply:
                return reply.status, reply.read().decode("utf-8")
        except urllib.error.HTTPError as error:
            return error.code, error.read().decode("utf-8")

    def send(self, user, text):
        return self.get("/cs/send?userid=%s&text=%s" % (quote(user), quote(text)))

    def test_messages_come_back_oldest_first_and_only_to_their_user(self):
        self.assertEqual(self.send("10001", "你好"), (200, "queued"))
        self.assertEqual(self.send("10001", "second"), (200, "queued"))
        self.assertEqual(self.send("10002", "other"), (200, "queued"))
        steps = [
            ("10001", "你好"),
            ("10001", "second"),
            ("10001", ""),
            ("10002", "other"),
            ("10003", ""),
            ("", ""),
        ]
        for user, expected in steps:
            with self.subTest(user=user, expected=expected):
                self.assertEqual(self.get("/cs/poll?userid=" + quote(user)), (200, expected))

    def test_sends_without_a_user_or_a_text_are_refused(self):
        cases = ["/cs/send?text=hi", "/cs/send?userid=10001", "/cs/send?userid=10001&text=",
                 "/cs/send?userid=1&text=" + "x" * 1001]
        for target in cases:
            with self.subTest(target=target):
                self.assertEqual(self.get(target), (400, "refused"))
        self.assertEqual(self.get("/cs/poll?userid=10001"), (200, ""))

    def test_a_full_queue_drops_its_oldest_message(self):
        for i in range(platform_service.MAX_MESSAGES + 1):
            self.send("10001", "m%d" % i)
        self.assertEqual(self.get("/cs/poll?userid=10001"), (200, "m1"))


if __name__ == "__main__":
    unittest.main()
