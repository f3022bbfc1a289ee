#include "net/WinInetTransport.h"

#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <thread>
#include <utility>

#include "net/CodePages.h"
#include "net/CrackUrl.h"
#include "net/HttpRedirect.h"
#include "net/InternetHandle.h"
#include "net/MyHttpDownload.h"
#include "net/UrlBody.h"

namespace {

constexpr DWORD kReadBlock = 4096;
constexpr unsigned long long kLargeRead = 1 << 20;
// A Content-Length up to this size is allocated at once; beyond it (or when the server lies) the
// body grows as it arrives.
constexpr unsigned long long kLargestReservation = 256ull << 20;

enum class CycleEnd { Failed, Succeeded, Cancelled };

// A header of the reply as text, empty when the reply has none.
std::wstring QueryHeader(HINTERNET request, DWORD query) {
    wchar_t value[130] = {};  // 260 bytes
    DWORD size = sizeof(value);
    if (!HttpQueryInfoW(request, query, value, &size, nullptr)) return {};
    return std::wstring(value, size / sizeof(wchar_t));
}

void PrintDiagnostic(const char* label, const std::wstring& value) {
    std::string line = std::string(label) + ":[" + WideToUtf8(value) + "]\n";
    fwrite(line.data(), 1, line.size(), stdout);
    fflush(stdout);
}

std::string EncodeBody(const std::wstring& postData, int postEncoding) {
    if (postEncoding == 0) return WideToAnsi(postData);
    if (postEncoding == 1) return WideToUtf8(postData);
    return {};
}

// Reads the whole reply body. Failed when a read fails, memory runs out, or fewer bytes arrive than
// the reply announced: a reply cut short is no success, or it would be saved and started as if
// whole. TooLarge when the body announces or reaches more than the job's bound.
enum class BodyEnd { Complete, Failed, TooLarge };

BodyEnd ReadBody(HINTERNET request, const std::wstring& length, CBuffer& body, size_t limit) {
    // A reply of announced length is read straight into one allocation of that size, in large
    // reads: WinInet's cost per call dominates with small ones. The read that finds the end, and
    // a reply of unknown length, go through a small block.
    unsigned long long announced = wcstoull(length.c_str(), nullptr, 10);
    if (!length.empty() && announced > limit) return BodyEnd::TooLarge;
    bool inPlace = !length.empty() && announced > 0 && announced <= kLargestReservation &&
                   body.Reserve(static_cast<size_t>(announced));
    char block[kReadBlock];
    for (;;) {
        size_t room = inPlace && body.Size() < announced
                          ? static_cast<size_t>(std::min<unsigned long long>(kLargeRead, announced - body.Size()))
                          : 0;
        char* target = room ? body.PrepareAppend(room) : block;
        if (!target) return BodyEnd::Failed;
        DWORD got = 0;
        if (!InternetReadFile(request, target, room ? static_cast<DWORD>(room) : kReadBlock, &got)) {
            return BodyEnd::Failed;
        }
        if (got == 0) break;
        if (room) {
            body.CommitAppend(got);
        } else if (got > limit - body.Size()) {
            return BodyEnd::TooLarge;
        } else if (!body.Append(block, got)) {
            return BodyEnd::Failed;
        }
    }
    return length.empty() || body.Size() >= announced ? BodyEnd::Complete : BodyEnd::Failed;
}

// Closes the handles on a thread of its own (in the order given), or here when none can be started.
void CloseInBackground(ScopedInternet request, ScopedInternet connection, ScopedInternet session) {
    HINTERNET handles[] = {request.Release(), connection.Release(), session.Release()};
    auto close = [](HINTERNET first, HINTERNET second, HINTERNET third) {
        for (HINTERNET handle : {first, second, third}) {
            if (handle) InternetCloseHandle(handle);
        }
    };
    try {
        std::thread(close, handles[0], handles[1], handles[2]).detach();
    } catch (...) {
        close(handles[0], handles[1], handles[2]);
    }
}

// WinInet's time-outs bound every wait; set on each handle, as Wine's connections do not take the
// session's send and receive time-outs.
void ApplyStallTimeout(HINTERNET handle, DWORD milliseconds) {
    for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT,
                         INTERNET_OPTION_RECEIVE_TIMEOUT}) {
        InternetSetOptionW(handle, option, &milliseconds, sizeof(milliseconds));
    }
}

// Sends one request of a cycle to url; the caller owns the handles it leaves in connection and request.
CycleEnd SendRequest(CMyHttpDownload* download, HINTERNET session, const std::wstring& url, bool post,
                     std::string& body, ScopedInternet& connection, ScopedInternet& request) {
    UrlComponents parts;
    if (!CrackUrl(url, parts)) return CycleEnd::Failed;
    connection.Reset(InternetConnectW(session, parts.host.c_str(), parts.port, nullptr, nullptr,
                                      INTERNET_SERVICE_HTTP, 0, 0));
    if (!connection) return CycleEnd::Failed;
    if (download->IsCancelled()) return CycleEnd::Cancelled;
    ApplyStallTimeout(connection.Get(), download->stallTimeoutMs);

    // No copy in the internet cache: the job holds the body and its owner saves it; a cached copy
    // of every download costs its size again in time and disk. Redirects are followed by the
    // caller, within a limit.
    DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_KEEP_CONNECTION | INTERNET_FLAG_TRANSFER_BINARY |
                  INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_AUTO_REDIRECT;
    if (parts.scheme == INTERNET_SCHEME_HTTPS) flags |= INTERNET_FLAG_SECURE;
    std::wstring object = parts.path + parts.extra;
    request.Reset(HttpOpenRequestW(connection.Get(), post ? L"POST" : L"GET", object.c_str(), nullptr, nullptr,
                                   nullptr, flags, 0));
    if (!request) return CycleEnd::Failed;
    if (download->IsCancelled()) return CycleEnd::Cancelled;
    ApplyStallTimeout(request.Get(), download->stallTimeoutMs);

    if (!HttpAddRequestHeadersW(request.Get(), L"Content-Type: application/x-www-form-urlencoded\r\n",
                                static_cast<DWORD>(-1), HTTP_ADDREQ_FLAG_ADD)) {
        return CycleEnd::Failed;
    }
    if (!download->referer.empty()) {
        std::wstring referer = L"Referer: " + download->referer + L"\r\n";
        if (!HttpAddRequestHeadersW(request.Get(), referer.c_str(), static_cast<DWORD>(-1), HTTP_ADDREQ_FLAG_ADD)) {
            return CycleEnd::Failed;
        }
    }
    if (!HttpSendRequestW(request.Get(), nullptr, 0, body.empty() ? nullptr : body.data(),
                          static_cast<DWORD>(body.size()))) {
        return CycleEnd::Failed;
    }
    return CycleEnd::Succeeded;
}

// One request cycle: the reply goes into the job's body buffer and status code.
CycleEnd RunCycle(CMyHttpDownload* download, const std::wstring& url, const std::wstring& postData, bool post) {
    if (download->IsCancelled()) return CycleEnd::Cancelled;
    UrlComponents parts;
    if (!CrackUrl(url, parts)) return CycleEnd::Failed;
    std::string body = EncodeBody(postData, download->postEncoding);

    ScopedInternet session(InternetOpenW(L"", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!session) return CycleEnd::Failed;
    if (download->IsCancelled()) return CycleEnd::Cancelled;
    ApplyStallTimeout(session.Get(), download->stallTimeoutMs);

    ScopedInternet connection;
    ScopedInternet request;
    std::wstring target = url;
    for (int redirects = 0;; ++redirects) {
        // The previous hop's handles go first: a handle value freed by closing a parent can come
        // back for a new handle, which a late close of the stale value would then close.
        request.Reset();
        connection.Reset();
        CycleEnd sent = SendRequest(download, session.Get(), target, post, body, connection, request);
        if (sent != CycleEnd::Succeeded) return sent;
        DWORD status = RequestStatus(request.Get());
        std::wstring next = IsRedirectStatus(status) ? RedirectTarget(request.Get(), target) : std::wstring();
        if (next.empty()) break;
        if (redirects >= kMaxHttpRedirects) return CycleEnd::Failed;
        if (download->IsCancelled()) return CycleEnd::Cancelled;
        if (RedirectDropsTheBody(status)) {
            post = false;
            body.clear();
        }
        target = next;
    }

    std::wstring length = QueryHeader(request.Get(), HTTP_QUERY_CONTENT_LENGTH);
    std::wstring status = QueryHeader(request.Get(), HTTP_QUERY_STATUS_CODE);
    std::wstring statusText = QueryHeader(request.Get(), HTTP_QUERY_STATUS_TEXT);
    PrintDiagnostic("Content length", length);
    PrintDiagnostic("Status code", status);
    PrintDiagnostic("Status text", statusText);
    download->statusCode = static_cast<int>(wcstol(status.c_str(), nullptr, 10));

    BodyEnd end = ReadBody(request.Get(), length, download->body, download->maxBodySize);
    if (end == BodyEnd::TooLarge) {
        // Under Wine closing the request reads and drops what the server still sends, for as long
        // as it sends: a server that never stops would hold the job's thread.
        CloseInBackground(std::move(request), std::move(connection), std::move(session));
    }
    if (end != BodyEnd::Complete) return CycleEnd::Failed;
    return download->statusCode == 200 ? CycleEnd::Succeeded : CycleEnd::Failed;
}

} // namespace

bool WinInetTransfer(CMyHttpDownload* download, const std::wstring& url, const std::wstring& postData) {
    std::wstring current = url;
    for (;;) {
        download->body.Clear();
        download->statusCode = -1;
        download->url = current;
        download->postData = postData;
        SplitBodyFromUrl(download->url, download->postData);
        bool post = download->forcePost != 0 || !download->postData.empty();

        CycleEnd end = RunCycle(download, download->url, download->postData, post);

        IHttpDownload* callback = download->callback;
        if (!callback || end == CycleEnd::Cancelled) return end == CycleEnd::Succeeded;
        HANDLE cancelEvent = download->cancelEvent.Get();
        current = callback->OnComplete(download, end != CycleEnd::Succeeded, &cancelEvent);
        if (current.empty()) return end == CycleEnd::Succeeded;
    }
}
