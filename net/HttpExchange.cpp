#include "net/HttpExchange.h"

#include <wininet.h>

#include <cwchar>

#include "net/CrackUrl.h"
#include "net/HttpRedirect.h"
#include "net/InternetHandle.h"

namespace {

constexpr wchar_t kAgent[] = L"Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 2.0.50727)";
constexpr DWORD_PTR kContext = 1;
constexpr DWORD kReadBlock = 1024;

enum class Step { Reply, Redirect, Failed, TimedOut };

// The handles of the exchange, closed request first. Under Wine closing a request reads and drops
// whatever the server still sends, for as long as it sends: they are closed after the answer is out.
struct OpenHandles {
    ScopedInternet session;
    ScopedInternet connection;
    ScopedInternet request;
};

class Deadline {
public:
    explicit Deadline(const HttpExchange& exchange) : exchange_(exchange) {}

    DWORD Remaining() const {
        DWORD spent = GetTickCount() - exchange_.startTick;
        return spent >= exchange_.limits.totalMs ? 0 : exchange_.limits.totalMs - spent;
    }
    bool Passed() const { return Remaining() == 0 || exchange_.abandoned; }

    // WinInet's own time-outs bound each blocking call to what is left of the whole: a call that
    // blocks past the deadline would keep the thread (and the connection) after the caller left.
    // Set on every handle: Wine's connections do not take the session's send and receive time-outs.
    void Apply(HINTERNET handle) const {
        DWORD value = Remaining();
        if (value == 0) value = 1;
        for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT,
                             INTERNET_OPTION_RECEIVE_TIMEOUT}) {
            InternetSetOptionW(handle, option, &value, sizeof(value));
        }
    }

private:
    const HttpExchange& exchange_;
};

Step Failure(DWORD error, const Deadline& deadline) {
    // Wine's WinInet reports a reply that stops coming with the socket's own time-out code.
    if (error == ERROR_INTERNET_TIMEOUT || error == WSAETIMEDOUT || deadline.Passed()) return Step::TimedOut;
    return Step::Failed;
}

std::wstring QueryText(HINTERNET request, DWORD query) {
    wchar_t value[64] = {};
    DWORD size = sizeof(value) - sizeof(wchar_t);
    if (!HttpQueryInfoW(request, query, value, &size, nullptr)) return {};
    return std::wstring(value, size / sizeof(wchar_t));
}

// Reads the reply into exchange.reply, block by block, until its end, the deadline or the size bound.
Step ReadReply(HINTERNET request, HttpExchange& exchange, const Deadline& deadline) {
    const size_t limit = exchange.limits.maxReplyBytes;
    std::wstring length = QueryText(request, HTTP_QUERY_CONTENT_LENGTH);
    // A reply that announces more than the bound is refused before one byte is read.
    if (!length.empty() && wcstoull(length.c_str(), nullptr, 10) > limit) return Step::Failed;
    size_t received = 0;
    char block[kReadBlock];
    for (;;) {
        if (deadline.Passed()) return Step::TimedOut;
        DWORD got = 0;
        if (!InternetReadFile(request, block, kReadBlock, &got)) return Failure(GetLastError(), deadline);
        if (got == 0) return Step::Reply;
        received += got;
        if (received > limit) return Step::Failed;
        // Each block counts up to its first NUL byte.
        size_t used = 0;
        while (used < got && block[used] != '\0') ++used;
        exchange.reply.append(block, used);
    }
}

// One request: either the reply (read whole), or the next URL of a redirect in next.
Step RunRequest(OpenHandles& handles, const std::wstring& url, HttpExchange& exchange, const Deadline& deadline,
                std::wstring& next) {
    // The previous hop's handles go first: a handle value freed by closing a parent can come back
    // for a new handle, which a late close of the stale value would then close.
    handles.request.Reset();
    handles.connection.Reset();
    UrlComponents parts;
    if (!CrackUrl(url, parts)) return Step::Failed;
    bool secure = parts.scheme == INTERNET_SCHEME_HTTPS;
    if (!secure && parts.scheme != INTERNET_SCHEME_HTTP) return Step::Failed;

    DWORD connectFlags = INTERNET_FLAG_KEEP_CONNECTION | (secure ? INTERNET_FLAG_SECURE : 0);
    ScopedInternet& connection = handles.connection;
    connection.Reset(InternetConnectW(handles.session.Get(), parts.host.c_str(), parts.port, nullptr, nullptr,
                                      INTERNET_SERVICE_HTTP, connectFlags, kContext));
    if (!connection) return Failure(GetLastError(), deadline);
    deadline.Apply(connection.Get());

    DWORD requestFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_AUTO_REDIRECT;
    if (secure) requestFlags |= INTERNET_FLAG_SECURE | INTERNET_FLAG_IGNORE_CERT_CN_INVALID;
    std::wstring object = parts.path + parts.extra;
    ScopedInternet& request = handles.request;
    request.Reset(HttpOpenRequestW(connection.Get(), L"GET", object.c_str(), nullptr, nullptr, nullptr,
                                   requestFlags, kContext));
    if (!request) return Failure(GetLastError(), deadline);
    deadline.Apply(request.Get());

    for (const wchar_t* header : {L"Accept: *,*/*\r\n", L"Accept-Language: zh-cn\r\n",
                                  L"Content-Type: application/x-www-form-urlencoded\r\n"}) {
        if (!HttpAddRequestHeadersW(request.Get(), header, static_cast<DWORD>(-1), HTTP_ADDREQ_FLAG_ADD_IF_NEW)) {
            return Failure(GetLastError(), deadline);
        }
    }
    if (deadline.Passed()) return Step::TimedOut;
    if (!HttpSendRequestW(request.Get(), nullptr, 0, nullptr, 0)) return Failure(GetLastError(), deadline);
    if (deadline.Passed()) return Step::TimedOut;

    if (IsRedirectStatus(RequestStatus(request.Get()))) {
        next = RedirectTarget(request.Get(), url);
        if (!next.empty()) return Step::Redirect;
    }
    return ReadReply(request.Get(), exchange, deadline);
}

HttpExchangeEnd Run(HttpExchange& exchange, OpenHandles& handles) {
    Deadline deadline(exchange);
    handles.session.Reset(InternetOpenW(kAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!handles.session) return HttpExchangeEnd::Failed;
    deadline.Apply(handles.session.Get());
    std::wstring url = exchange.url;
    for (int redirects = 0;; ++redirects) {
        std::wstring next;
        Step step = RunRequest(handles, url, exchange, deadline, next);
        if (step == Step::Reply) return HttpExchangeEnd::Ok;
        if (step == Step::TimedOut) return HttpExchangeEnd::TimedOut;
        if (step == Step::Failed || redirects >= exchange.limits.maxRedirects) return HttpExchangeEnd::Failed;
        url = next;
        exchange.reply.clear();
    }
}

} // namespace

void RunHttpExchange(HttpExchange& exchange) noexcept {
    OpenHandles handles;
    try {
        exchange.end = Run(exchange, handles);
    } catch (...) {
        // Memory ran out (or a string could not grow): a failed request, never a dead process.
        exchange.end = HttpExchangeEnd::Failed;
    }
    if (exchange.end != HttpExchangeEnd::Ok) exchange.reply.clear();
    SetEvent(exchange.done.Get());
}
