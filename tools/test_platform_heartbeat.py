"""Tests of the stand-in platform's heartbeat: the reply a test sets per user id, the default "1",
and the addresses it leaves to the other pages."""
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
import platform_heartbeat  # noqa: E402
import platform_server  # noqa: E402

HEARTBEAT = "/?m=game&c=heartbeat&userid=%s&g_id=12&f_id=3&type=cs"


class PlatformHeartbeatTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.log = os.path.join(self.dir.name, "requests.jsonl")
        port_file = os.path.join(self.dir.name, "port")
        self.thread = threading.Thread(
            target=platform_server.serve, args=(0, self.log, 2.0, port_file), daemon=True)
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
            return error.code, ""

    def test_replies_as_the_test_set_them_per_user(self):
        cases = [
            # (user, reply set beforehand or None, expected heartbeat reply)
            ("u-default", None, "1"),
            ("u-zero", "0", "0"),
            ("u-empty", "", ""),
            ("u-text", "ok%201", "ok 1"),
            ("%E5%BC%A0", "0", "0"),  # a Chinese id, percent-encoded as the client sends it
        ]
        for user, reply, expected in cases:
            with self.subTest(user=user):
                if reply is not None:
                    self.assertEqual(self.get("/cs/heartbeat-reply?userid=%s&reply=%s" % (user, reply))[0], 200)
                self.assertEqual(self.get(HEARTBEAT % user), (200, expected))
        # "1" restores the default; other users were never touched.
        self.get("/cs/heartbeat-reply?userid=u-zero&reply=1")
        self.assertEqual(self.get(HEARTBEAT % "u-zero"), (200, "1"))
        self.assertEqual(self.get(HEARTBEAT % "u-other"), (200, "1"))

    def test_bad_settings_and_other_addresses(self):
        self.assertEqual(self.get("/cs/heartbeat-reply?userid=x")[0], 400)
        self.assertEqual(self.get("/cs/heartbeat-reply?userid=x&reply=" + "1" * 65)[0], 400)
        self.assertEqual(self.get("/?m=game&c=other&userid=x")[0], 404)
        self.assertEqual(self.get("/")[0], 404)
        self.assertEqual(self.get("/nothing")[0], 404)
        status, page = self.get("/chat/?id=1")  # the pages before the heartbeat line still answer
        self.assertEqual(status, 200)
        self.assertIn("DialogBoxTopInfo", page)
        with open(self.log, encoding="utf-8") as f:
            paths = [json.loads(line)["path"] for line in f]
        self.assertEqual(paths.count("/"), 2)

    def test_the_reply_table_stays_bounded(self):
        saved = dict(platform_heartbeat._replies)
        try:
            platform_heartbeat._replies.clear()
            for i in range(platform_heartbeat.MAX_USERS + 10):
                platform_heartbeat.set_reply("user%d" % i, "0")
            self.assertEqual(len(platform_heartbeat._replies), platform_heartbeat.MAX_USERS)
        finally:
            platform_heartbeat._replies.clear()
            platform_heartbeat._replies.update(saved)


if __name__ == "__main__":
    unittest.main()
