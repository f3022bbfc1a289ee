"""The statistics server's side of the ping: undoes the scramble of a "/count.do?sc=" value, reads
the fields, decodes the machine text from sn and checks the signature with the shared salt.

Written from the protocol alone, independently of the client's code, so that each side checks the
other."""
import base64
import hashlib
from urllib.parse import unquote_to_bytes

ALPHABET = b"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
SALT = b"tovrik^%&)!@*#"
FIELDS = ("type", "from", "version", "sn", "code", "time")


def unscramble(sc):
    """Percent-decoded scramble text (bytes) -> the query bytes."""
    unshifted = bytes(
        ALPHABET[(ALPHABET.index(c) - 1) % len(ALPHABET)] if c in ALPHABET else c for c in sc)
    return base64.b64decode(unshifted[::-1], validate=True)


def _text(raw):
    return raw.decode("cp1252", errors="replace")


def decode_ping(sc_escaped):
    """sc_escaped: the value of "sc" exactly as it stands in the request target.
    Returns the fields, the machine text and the signature verdict; ValueError when malformed."""
    try:
        query = unscramble(unquote_to_bytes(sc_escaped))
    except (ValueError, base64.binascii.Error) as error:
        raise ValueError("not a scrambled query: %s" % error)
    pairs = []
    for part in query.split(b"&"):
        name, sep, value = part.partition(b"=")
        if not sep:
            raise ValueError("field without a value: %r" % part)
        pairs.append((name.decode("ascii", errors="replace"), value))
    names = tuple(name for name, _ in pairs)
    if names != FIELDS:
        raise ValueError("fields %r, expected %r" % (names, FIELDS))
    fields = dict(pairs)
    try:
        machine = base64.b64decode(fields["sn"], validate=True)
    except (ValueError, base64.binascii.Error) as error:
        raise ValueError("sn is not base64: %s" % error)
    signed = fields["from"] + fields["version"] + fields["type"] + machine + fields["time"] + SALT
    expected = hashlib.md5(signed).hexdigest()
    result = {name: _text(value) for name, value in pairs}
    result["machine"] = _text(machine)
    result["signature_valid"] = fields["code"].decode("ascii", errors="replace") == expected
    return result
