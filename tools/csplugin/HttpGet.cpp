// libcurl.dll of the customer-service plug-in: one bounded HTTP/1.0 GET over a socket, enough for
// the service's polling. Every wait is bounded by one deadline, and the reply by a fixed size.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Room kept for the status line and headers on top of the caller's capacity; a reply whose headers
// and body together exceed that room is a failure.
constexpr int kMaxHeaderBytes = 8192;

// Owns one socket and closes it when Get returns by any path; copying is deleted so no two owners
// close the same handle.
class Socket {
public:
    explicit Socket(SOCKET s) : s_(s) {}
    ~Socket() {
        if (s_ != INVALID_SOCKET) closesocket(s_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    SOCKET Get() const { return s_; }

private:
    SOCKET s_;
};

// Milliseconds left until the deadline, 0 once it has passed.
DWORD Left(DWORD start, DWORD timeoutMs) {
    // Unsigned subtraction stays right across the tick counter's wraparound: start 0xFFFFFF00 and
    // now 0x100 give 0x200 ms spent.
    DWORD spent = GetTickCount() - start;
    return spent >= timeoutMs ? 0 : timeoutMs - spent;
}

// Passing the socket in the exception set matters for a pending connect, where Winsock reports
// failure there and not in the write set. A zero budget fails at once instead of polling; 2500 ms
// becomes a timeval of 2 s and 500000 µs.
bool WaitFor(SOCKET s, bool forWrite, DWORD ms) {
    if (ms == 0) return false;
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    fd_set failed;
    FD_ZERO(&failed);
    FD_SET(s, &failed);
    timeval wait = {static_cast<long>(ms / 1000), static_cast<long>((ms % 1000) * 1000)};
    int ready = select(0, forWrite ? nullptr : &set, forWrite ? &set : nullptr, &failed, &wait);
    return ready > 0 && FD_ISSET(s, &set) && !FD_ISSET(s, &failed);
}

// The socket stays non-blocking afterwards, which is why SendAll and the read loop in Get wait
// with select before each send and recv.
bool Connect(SOCKET s, const sockaddr* address, int length, DWORD start, DWORD timeoutMs) {
    u_long nonBlocking = 1;
    ioctlsocket(s, FIONBIO, &nonBlocking);
    if (connect(s, address, length) == 0) return true;
    if (WSAGetLastError() != WSAEWOULDBLOCK) return false;
    if (!WaitFor(s, true, Left(start, timeoutMs))) return false;
    int error = 0;
    int size = sizeof(error);
    // After select reports the socket writable, SO_ERROR tells whether the connection actually
    // succeeded.
    return getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) == 0 && error == 0;
}

bool SendAll(SOCKET s, const char* data, int length, DWORD start, DWORD timeoutMs) {
    while (length > 0) {
        if (!WaitFor(s, true, Left(start, timeoutMs))) return false;
        int sent = send(s, data, length, 0);
        if (sent <= 0) return false;
        data += sent;
        length -= sent;
    }
    return true;
}

// The status code of the reply's first line, 0 when it is not one.
int StatusOf(const char* reply) {
    // Needs "HTTP/1." plus one version character and a space: "HTTP/1.1 200 OK" gives atoi("200
    // OK"), that is 200.
    if (strncmp(reply, "HTTP/1.", 7) != 0 || !reply[7] || reply[8] != ' ') return 0;
    return atoi(reply + 9);
}

// The Content-Length header's value, -1 when there is none.
long ContentLength(const char* headers, const char* end) {
    // The first pass skips two bytes into the status line, so it never matches; each later pass
    // steps past a found "\r\n" to the next header, and the loop stops at the blank line that end
    // points to.
    for (const char* line = headers; line && line < end; line = strstr(line, "\r\n")) {
        line += 2;
        if (_strnicmp(line, "Content-Length:", 15) == 0) return strtol(line + 15, nullptr, 10);
    }
    return -1;
}

int Get(const char* host, int port, const char* target, char* body, int capacity, int timeoutMs) {
    const DWORD start = GetTickCount();
    const DWORD limit = static_cast<DWORD>(timeoutMs);
    char service[16];
    snprintf(service, sizeof(service), "%d", port);
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, service, &hints, &found) != 0 || !found) return -1;
    Socket s(socket(found->ai_family, found->ai_socktype, found->ai_protocol));
    bool connected = s.Get() != INVALID_SOCKET &&
                     Connect(s.Get(), found->ai_addr, static_cast<int>(found->ai_addrlen), start, limit);
    freeaddrinfo(found);
    if (!connected) return -1;

    char request[1024];
    int length = snprintf(request, sizeof(request), "GET %s HTTP/1.0\r\nHost: %s:%d\r\nConnection: close\r\n\r\n",
                          target, host, port);
    // A request that snprintf had to truncate, such as one with a very long target, fails rather
    // than sending a cut request.
    if (length <= 0 || length >= static_cast<int>(sizeof(request))) return -1;
    if (!SendAll(s.Get(), request, length, start, limit)) return -1;

    // Headers and body in one buffer: the headers may take kMaxHeaderBytes, the body what the caller has.
    const int room = kMaxHeaderBytes + capacity;
    char* reply = static_cast<char*>(malloc(room + 1));
    if (!reply) return -1;
    int received = 0;
    int result = -1;
    for (;;) {
        // Zero-terminates the data so far so strstr can look for the end of the headers; the extra
        // byte allocated with room makes this fit even when the buffer is full.
        reply[received] = 0;
        const char* split = strstr(reply, "\r\n\r\n");
        if (split) {
            long expected = ContentLength(reply, split);
            // Stops reading as soon as Content-Length bytes of body are in; without that header it
            // reads until the server closes, as Connection: close asks it to.
            long have = received - static_cast<long>(split + 4 - reply);
            if (expected >= 0 && have >= expected) break;
        }
        if (received == room || !WaitFor(s.Get(), false, Left(start, limit))) {
            received = -1; // too big, or too slow
            break;
        }
        int got = recv(s.Get(), reply + received, room - received, 0);
        if (got < 0) received = -1;
        // 0 is the server's orderly close and keeps what was received, a negative result is an
        // error; either ends the loop.
        if (got <= 0) break;
        received += got;
    }
    if (received >= 0) {
        reply[received] = 0;
        const char* split = strstr(reply, "\r\n\r\n");
        if (split && StatusOf(reply) == 200) {
            const char* content = split + 4;
            long expected = ContentLength(reply, split);
            long size = received - static_cast<long>(content - reply);
            // Bytes after the declared length are dropped, so a body longer than Content-Length is
            // cut to it.
            if (expected >= 0 && expected < size) size = expected;
            // Requires one byte left for the zero: with capacity 4096 a 4096-byte body fails, a
            // 4095-byte one fits.
            if (size < capacity) {
                memcpy(body, content, static_cast<size_t>(size));
                body[size] = 0;
                result = static_cast<int>(size);
            }
        }
    }
    free(reply);
    return result;
}

} // namespace

extern "C" __declspec(dllexport) int kiv_http_get(const char* host, int port, const char* target, char* body,
                                                  int capacity, int timeoutMs) {
    // Rejects bad arguments before touching body; once body is valid it starts empty, so every
    // later failure leaves an empty string.
    if (!host || !target || !body || capacity <= 0 || timeoutMs <= 0 || port <= 0 || port > 65535) return -1;
    body[0] = 0;
    WSADATA data;
    // Winsock is started and cleaned up around each request, so every call stands alone.
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return -1;
    int result = Get(host, port, target, body, capacity, timeoutMs);
    WSACleanup();
    return result;
}
