"""The stand-in platform's customer-service endpoints: one queue of messages per user id.

    GET /cs/send?userid=U&text=T   queues T for user U; answers "queued"
    GET /cs/poll?userid=U          answers the oldest queued message of U, or an empty body

The client's plug-in polls; a test or the journey test sends. Queues are bounded.
"""
import collections
import threading
from urllib.parse import parse_qs

MAX_USERS = 1000
MAX_MESSAGES = 100
MAX_TEXT = 1000

_lock = threading.Lock()
_queues = collections.OrderedDict()


def _user_and_text(parts):
    query = parse_qs(parts.query, keep_blank_values=True)
    return query.get("userid", [""])[0], query.get("text", [""])[0]


def _text_reply(status, text):
    return status, text.encode("utf-8"), "text/plain; charset=utf-8", {}


def send(parts):
    """Queues a message; a missing user id or text is refused, a full queue drops its oldest."""
    user, text = _user_and_text(parts)
    if not user or not text or len(user) > 100 or len(text) > MAX_TEXT:
        return _text_reply(400, "refused")
    with _lock:
        queue = _queues.get(user)
        if queue is None:
            if len(_queues) >= MAX_USERS:
                _queues.popitem(last=False)
            queue = _queues[user] = collections.deque(maxlen=MAX_MESSAGES)
        queue.append(text)
    return _text_reply(200, "queued")


def poll(parts):
    """The oldest queued message of the user, taken off the queue; an empty body when none waits."""
    user, _ = _user_and_text(parts)
    with _lock:
        queue = _queues.get(user)
        text = queue.popleft() if queue else ""
    return _text_reply(200, text)


def clear():
    """Forgets every queue (tests)."""
    with _lock:
        _queues.clear()
