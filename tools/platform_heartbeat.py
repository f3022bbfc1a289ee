"""The stand-in platform's customer-service heartbeat.

The client asks "/?m=game&c=heartbeat&userid=U&g_id=G&f_id=F&type=cs" once a period and goes on
while the reply contains "1". A test chooses the reply for one user id beforehand:

    GET /cs/heartbeat-reply?userid=U&reply=0      (any text up to 64 characters; "1" restores the default)

Every heartbeat is logged by the server like any other request, so tests count them in the log.
"""
import threading
from urllib.parse import parse_qs

DEFAULT_REPLY = "1"
MAX_REPLY = 64
MAX_USERS = 1000

_lock = threading.Lock()
_replies = {}


def reply_for(user_id):
    with _lock:
        return _replies.get(user_id, DEFAULT_REPLY)


def set_reply(user_id, reply):
    with _lock:
        if reply == DEFAULT_REPLY:
            _replies.pop(user_id, None)
        elif user_id in _replies or len(_replies) < MAX_USERS:
            _replies[user_id] = reply


def _query(parts):
    return parse_qs(parts.query, keep_blank_values=True)


def _first(query, name):
    values = query.get(name)
    return values[0] if values else None


def page(parts):
    """The heartbeat ("/" with the heartbeat query) and the test's reply setting; None for other
    addresses, which the server then looks up further."""
    query = _query(parts)
    if parts.path == "/" and _first(query, "m") == "game" and _first(query, "c") == "heartbeat":
        user_id = _first(query, "userid") or ""
        return 200, reply_for(user_id).encode("utf-8"), "text/plain; charset=utf-8", {}
    if parts.path == "/cs/heartbeat-reply":
        user_id = _first(query, "userid")
        reply = _first(query, "reply")
        if user_id is None or reply is None or len(reply) > MAX_REPLY:
            return 400, b"userid and reply (at most 64 characters) wanted", "text/plain; charset=utf-8", {}
        set_reply(user_id, reply)
        return 200, b"ok", "text/plain; charset=utf-8", {}
    return None
