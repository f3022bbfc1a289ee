/*
 * Fetches URLs over a plain IPv4 TCP socket with a hand-built HTTP request, one request cycle at a
 * time. connectAndSendData writes each cycle's URL and post data into the job and loops over
 * redirects and over whatever next URL the callback returns. RunCycle resolves, connects and
 * sends, and ReceiveReply reads into the job's raw buffer. AdvanceReply decides the framing, and
 * the body bytes are then appended to body. Cancellation is checked between steps and within every
 * wait, and log lines go to the installed sink or else to stdout.
 */
#include "net/SocketTransport.h"

#include <winsock2.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string_view>

#include "net/CodePages.h"
#include "net/CrackUrl.h"
#include "net/HttpReplyFraming.h"
#include "net/MyHttpDownload.h"
#include "net/UrlBody.h"

namespace {

// Reads of up to 1 MiB straight into the reply's buffer: under Wine every socket call is costly, and
// 4 KiB reads through a scratch block made a large download dozens of times slower.
constexpr int kBlockSize = 1024 * 1024;
constexpr DWORD kReceiveWaitMs = 10001; // ten seconds and 1000 microseconds
// With a 10001 ms wait this gives 40 slices of 250 ms and then a last slice of 1 ms.
constexpr DWORD kCancelPollMs = 250;
// Redirects that lead in a circle would otherwise keep a job's thread busy for ever.
constexpr int kMaxRedirects = 20;

// Set only after a successful WSAStartup, so a failed start is tried again on the next cycle.
std::atomic<bool> winsockStarted{false};
std::atomic<SocketLogSink> logSink{nullptr};

// Formats into 512 bytes, so vsnprintf cuts longer lines short.
void Log(const char* format, ...) {
    char line[512];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(line, sizeof(line), format, arguments);
    va_end(arguments);
    if (SocketLogSink sink = logSink.load()) {
        sink(line);
        return;
    }
    fputs(line, stdout);
    fflush(stdout);
}

void StartWinsockOnce() {
    if (winsockStarted) return;
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) == 0) winsockStarted = true;
}

// Closes the socket whichever way RunCycle returns; a failed close is only logged.
class ScopedSocket {
public:
    explicit ScopedSocket(SOCKET s) : socket_(s) {}
    ~ScopedSocket() {
        if (socket_ != INVALID_SOCKET && closesocket(socket_) != 0) {
            Log("[connectAndSendData]: closesocket error %d. \r\n", WSAGetLastError());
        }
    }
    ScopedSocket(const ScopedSocket&) = delete;
    ScopedSocket& operator=(const ScopedSocket&) = delete;
    SOCKET Get() const { return socket_; }

private:
    SOCKET socket_;
};

enum class CycleEnd { Succeeded, Failed, Cancelled, Redirect };

// Waits until the socket can be read: false on time-out, error or cancellation (cancelled is then
// set). The wait is cut into slices so that a cancellation ends it within a quarter second.
bool WaitReadable(SOCKET s, CMyHttpDownload* download, bool& cancelled) {
    for (DWORD waited = 0; waited < kReceiveWaitMs; waited += kCancelPollMs) {
        // The last slice is shortened so that the slices add up to exactly kReceiveWaitMs.
        DWORD slice = kReceiveWaitMs - waited < kCancelPollMs ? kReceiveWaitMs - waited : kCancelPollMs;
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(s, &readable);
        // Splits milliseconds into seconds and microseconds: 250 becomes 0 s and 250000 µs.
        timeval timeout = {static_cast<long>(slice / 1000), static_cast<long>((slice % 1000) * 1000)};
        int ready = select(0, &readable, nullptr, nullptr, &timeout);
        // Cancellation is checked after each slice and before the result, so it wins even when
        // data is ready.
        if (download->IsCancelled()) {
            cancelled = true;
            return false;
        }
        if (ready < 0) return false;
        if (ready > 0) return FD_ISSET(s, &readable) != 0;
    }
    // The whole wait ran out, so this is a time-out, with cancelled left unset.
    return false;
}

bool SendAll(SOCKET s, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take fewer bytes than offered; the loop resends from the first unsent byte, and
        // a result of 0 or an error fails.
        int result = send(s, bytes.data() + sent, static_cast<int>(bytes.size() - sent), 0);
        if (result == SOCKET_ERROR || result == 0) return false;
        sent += static_cast<size_t>(result);
    }
    return true;
}

// "/path" from a Location header is taken relative to the current URL's scheme, host and port.
std::wstring ResolveLocation(const std::string& location, const std::wstring& currentUrl) {
    std::wstring wide = AnsiToWide(location.c_str());
    // Only a single-slash path is joined; an empty location, an absolute URL or a "//host" form is
    // returned unchanged.
    if (wide.empty() || wide[0] != L'/' || (wide.size() > 1 && wide[1] == L'/')) return wide;
    size_t scheme = currentUrl.find(L"://");
    if (scheme == std::wstring::npos) return wide;
    size_t pathStart = currentUrl.find_first_of(L"/?#", scheme + 3);
    return currentUrl.substr(0, pathStart) + wide;
}

CycleEnd ReceiveReply(SOCKET s, CMyHttpDownload* download, std::wstring& currentUrl) {
    ReplyFraming framing;
    bool cancelled = false;
    bool peerClosed = false;
    bool reserved = false;
    // The socket does not block: a read that finds nothing waits for readability (ten seconds at
    // most), while one that finds data costs no wait at all.
    u_long nonBlocking = 1;
    ioctlsocket(s, FIONBIO, &nonBlocking);
    for (;;) {
        // Space for a full block at the end of raw; CommitAppend later counts only what recv
        // wrote. A null block fails the cycle.
        char* block = download->raw.PrepareAppend(kBlockSize);
        if (!block) return CycleEnd::Failed;
        int received = recv(s, block, kBlockSize, 0);
        if (received == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK) {
            // A wait that ends false leaves the loop with peerClosed unset, so the cycle fails
            // unless it was cancelled.
            if (!WaitReadable(s, download, cancelled)) break;
            continue;
        }
        if (received < 1) {
            // A result of 0 is the peer's orderly close; any other error leaves peerClosed false.
            peerClosed = received == 0;
            break;
        }
        if (download->IsCancelled()) {
            cancelled = true;
            // The block just read is never committed.
            break;
        }
        download->raw.CommitAppend(static_cast<size_t>(received));
        // The callback is loaded once, so the manager clearing it cannot happen between the test
        // and the call.
        if (IHttpDownload* callback = download->callback) callback->OnProgress(download, 0, 0.0);
        // A reply that never ends is cut off once it is longer than any reply the job accepts.
        if (download->raw.Size() > std::min<size_t>(download->maxBodySize, kMaxReplyBody) + kMaxReplyHeader) {
            return CycleEnd::Failed;
        }

        ReplyProgress progress = AdvanceReply(std::string_view(download->raw.Data(), download->raw.Size()), framing);
        download->statusCode = framing.statusCode;
        // An announced length above the job's limit fails before the body is read.
        if (framing.expectedLength > static_cast<long long>(download->maxBodySize)) return CycleEnd::Failed;
        if (framing.expectedLength > 0 && !reserved) {
            // The whole reply in one array: no copies while it grows. (This may move the array.)
            reserved = download->raw.Reserve(framing.bodyStart + static_cast<size_t>(framing.expectedLength) + kBlockSize);
        }
        // Built after Reserve because the array may have moved.
        std::string_view bytes(download->raw.Data(), download->raw.Size());
        if (progress == ReplyProgress::Malformed) return CycleEnd::Failed;
        if (progress == ReplyProgress::Redirect) {
            // download->url holds this cycle's URL; currentUrl is where the caller's next cycle
            // goes.
            currentUrl = ResolveLocation(framing.location, download->url);
            return CycleEnd::Redirect;
        }
        if (progress == ReplyProgress::Complete) {
            std::string_view body = CompletedBody(bytes, framing);
            if (!download->body.Append(body.data(), body.size())) return CycleEnd::Failed;
            // A complete reply whose status is not 200 fails, but its body is still kept in body.
            return framing.statusCode == 200 ? CycleEnd::Succeeded : CycleEnd::Failed;
        }
    }
    // Cancellation outranks any bytes already received.
    if (cancelled) return CycleEnd::Cancelled;
    std::string_view body;
    // Only a peer close can frame the body by the end of the stream; time-outs and errors fail.
    if (peerClosed && download->raw.Size() > 0 &&
        BodyAtClose(std::string_view(download->raw.Data(), download->raw.Size()), framing, body)) {
        if (!download->body.Append(body.data(), body.size())) return CycleEnd::Failed;
        return framing.statusCode == 200 ? CycleEnd::Succeeded : CycleEnd::Failed;
    }
    return CycleEnd::Failed;
}

CycleEnd RunCycle(CMyHttpDownload* download, std::wstring& currentUrl) {
    // Each blocking step is preceded by a cancellation check, so a cancelled job stops at the next
    // step.
    if (download->IsCancelled()) return CycleEnd::Cancelled;
    UrlComponents parts;
    if (!CrackUrl(download->url, parts)) return CycleEnd::Failed;
    StartWinsockOnce();

    if (download->IsCancelled()) return CycleEnd::Cancelled;
    ScopedSocket s(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    if (s.Get() == INVALID_SOCKET) {
        Log("[connectAndSendData]: socket error %d. \r\n", WSAGetLastError());
        return CycleEnd::Failed;
    }

    if (download->IsCancelled()) return CycleEnd::Cancelled;
    std::string url = WideToAnsi(download->url);
    std::string host = WideToAnsi(parts.host);
    std::string postData = WideToAnsi(download->postData);
    hostent* address = gethostbyname(host.c_str());
    // Only a four-byte (IPv4) address is accepted, and the first one listed is used.
    if (!address || !address->h_addr_list || !address->h_addr_list[0] || address->h_length != 4) {
        Log("[gethostbyname]: socket error %d. \r\n", WSAGetLastError());
        return CycleEnd::Failed;
    }

    if (download->IsCancelled()) return CycleEnd::Cancelled;
    sockaddr_in peer = {};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(parts.port);
    memcpy(&peer.sin_addr, address->h_addr_list[0], 4);
    if (connect(s.Get(), reinterpret_cast<sockaddr*>(&peer), sizeof(peer)) != 0) {
        Log("[connectAndSendData]: connect %s:%d error %d. \r\n", host.c_str(), parts.port, WSAGetLastError());
        return CycleEnd::Failed;
    }

    if (download->IsCancelled()) return CycleEnd::Cancelled;
    if (!SendAll(s.Get(), BuildSocketRequest(url, host, postData))) {
        Log("[connectAndSendData]: send error %d. \r\n", WSAGetLastError());
        return CycleEnd::Failed;
    }

    if (download->IsCancelled()) return CycleEnd::Cancelled;
    // Cleared only once the request is sent, so an earlier failure leaves the previous cycle's
    // buffers as they were.
    download->raw.Clear();
    download->body.Clear();
    return ReceiveReply(s.Get(), download, currentUrl);
}

} // namespace

void SetSocketTransportLog(SocketLogSink sink) { logSink = sink; }

bool connectAndSendData(CMyHttpDownload* download, const std::wstring& url, const std::wstring& postData) {
    std::wstring current = url;
    int redirects = 0;
    for (;;) {
        // Reset so that a cycle failing before any reply does not report the last cycle's status.
        download->statusCode = -1;
        download->url = current;
        // Every cycle starts from the caller's post data, including after redirects, not from the
        // previous cycle's rewritten copy.
        download->postData = postData;
        SplitBodyFromUrl(download->url, download->postData);

        CycleEnd end = RunCycle(download, current);
        if (end == CycleEnd::Redirect) {
            // Twenty redirects are followed; the 21st turns the cycle into a failure, which is
            // reported to the callback.
            if (++redirects <= kMaxRedirects) continue;
            end = CycleEnd::Failed;
        }
        // A URL chosen by the callback starts a fresh count of redirects.
        redirects = 0;
        bool succeeded = end == CycleEnd::Succeeded;
        IHttpDownload* callback = download->callback;
        // Without a callback, or once cancelled, OnComplete is not called.
        if (!callback || end == CycleEnd::Cancelled) return succeeded;
        HANDLE cancelEvent = download->cancelEvent.Get();
        // The callback gets a copy of the event handle; a non-empty result becomes the next
        // cycle's URL.
        current = callback->OnComplete(download, !succeeded, &cancelEvent);
        if (current.empty()) return succeeded;
    }
}
