"""Tests of the statistics receiver: a query scrambled by the protocol's forward steps decodes to its
fields with a valid signature; tampering or garbage is reported, never crashes the receiver."""
import base64
import hashlib
import os
import sys
import unittest
from urllib.parse import quote

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import stats_decoder  # noqa: E402

ALPHABET = b"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"


def scramble(query):
    text = base64.b64encode(query)[::-1]
    shifted = bytes(ALPHABET[(ALPHABET.index(c) + 1) % 62] if c in ALPHABET else c for c in text)
    return quote(shifted, safe="*-.@_")


def ping_query(channel=b"1234", version=b"mrvn", kind=b"start", machine=b"02-FC-00-00-00-01",
               time=b"1700000000", code=None):
    if code is None:
        code = hashlib.md5(channel + version + kind + machine + time + b"tovrik^%&)!@*#").hexdigest().encode()
    sn = base64.b64encode(machine)
    return b"type=%s&from=%s&version=%s&sn=%s&code=%s&time=%s" % (kind, channel, version, sn, code, time)


class StatsDecoderTest(unittest.TestCase):
    def test_decodes_fields_and_checks_the_signature(self):
        ping = stats_decoder.decode_ping(scramble(ping_query()))
        self.assertTrue(ping["signature_valid"])
        self.assertEqual((ping["type"], ping["from"], ping["version"], ping["machine"], ping["time"]),
                         ("start", "1234", "mrvn", "02-FC-00-00-00-01", "1700000000"))

    def test_plus_slash_and_padding_survive(self):
        # Channels chosen so that the base64 text holds "+", "/" and "=" padding.
        for channel in (b"\xfb\xef", b"\xff\xff\xfe", b"a", b"ab"):
            sc = scramble(ping_query(channel=channel))
            self.assertTrue(stats_decoder.decode_ping(sc)["signature_valid"], channel)
        self.assertIn("%2B", scramble(b"\xfb\xef\xbe"))
        self.assertIn("%2F", scramble(b"\xff\xff\xff"))
        self.assertTrue(scramble(b"a").startswith("%3D%3D"))

    def test_tampering_and_garbage(self):
        self.assertFalse(stats_decoder.decode_ping(scramble(ping_query(code=b"0" * 32)))["signature_valid"])
        query = ping_query().replace(b"type=start", b"type=quietstart")
        self.assertFalse(stats_decoder.decode_ping(scramble(query))["signature_valid"])
        for bad in ("", "%", "abc", scramble(b"type=x"), scramble(b"not a query"),
                    scramble(ping_query().replace(b"&sn=", b"&xx="))):
            with self.assertRaises(ValueError, msg=bad):
                stats_decoder.decode_ping(bad)


if __name__ == "__main__":
    unittest.main()
