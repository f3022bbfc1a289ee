#include "net/HttpClient.h"

#include <wininet.h>

#include "net/CrackUrl.h"

namespace {

constexpr wchar_t kAgent[] = L"Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 2.0.50727)";
constexpr DWORD_PTR kContext = 1;
constexpr DWORD kReadBlock = 1024;

std::wstring Utf8ToWide(const std::string& bytes) {
    if (bytes.empty()) return {};
    int length = static_cast<int>(bytes.size());
    int size = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), length, nullptr, 0);
    if (size <= 0) return {};
    std::wstring text(static_cast<size_t>(size), L'\0');
    size = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), length, text.data(), size);
    if (size <= 0) return {};
    text.resize(static_cast<size_t>(size));
    return text;
}

} // namespace

CHttpClient::CHttpClient()
    : session_(InternetOpenW(kAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0)) {}

CHttpClient::~CHttpClient() {
    file_.Reset();
    connection_.Reset();
    session_.Reset();
}

void CHttpClient::SetTimeout(DWORD milliseconds) {
    timeoutMs_ = milliseconds;
    ApplyTimeout(session_.Get());
}

void CHttpClient::ApplyTimeout(HINTERNET handle) const {
    // Set on every handle: Wine's connections do not take the session's send and receive time-outs.
    if (!handle || timeoutMs_ == 0) return;
    DWORD value = timeoutMs_;
    for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT}) {
        InternetSetOptionW(handle, option, &value, sizeof(value));
    }
}

int CHttpClient::Fail(DWORD error, std::wstring& text) {
    file_.Reset();
    connection_.Reset();
    text.clear();
    // Wine's WinInet reports a reply that stops coming with the socket's own time-out code.
    return error == ERROR_INTERNET_TIMEOUT || error == WSAETIMEDOUT ? kTimedOut : kFailed;
}

int CHttpClient::Get(const std::wstring& url, std::wstring& text) {
    text.clear();
    UrlComponents parts;
    if (!CrackUrl(url, parts)) return kFailed;
    bool secure = parts.scheme == INTERNET_SCHEME_HTTPS;
    if (!secure && parts.scheme != INTERNET_SCHEME_HTTP) return kFailed;
    if (!session_) return kFailed;

    DWORD connectFlags = INTERNET_FLAG_KEEP_CONNECTION | (secure ? INTERNET_FLAG_SECURE : 0);
    connection_.Reset(InternetConnectW(session_.Get(), parts.host.c_str(), parts.port, nullptr, nullptr,
                                       INTERNET_SERVICE_HTTP, connectFlags, kContext));
    if (!connection_) return Fail(GetLastError(), text);
    ApplyTimeout(connection_.Get());

    DWORD requestFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE;
    if (secure) requestFlags |= INTERNET_FLAG_SECURE | INTERNET_FLAG_IGNORE_CERT_CN_INVALID;
    std::wstring object = parts.path + parts.extra;
    file_.Reset(HttpOpenRequestW(connection_.Get(), L"GET", object.c_str(), nullptr, nullptr, nullptr, requestFlags,
                                 kContext));
    if (!file_) return Fail(GetLastError(), text);
    ApplyTimeout(file_.Get());

    for (const wchar_t* header : {L"Accept: *,*/*\r\n", L"Accept-Language: zh-cn\r\n",
                                  L"Content-Type: application/x-www-form-urlencoded\r\n"}) {
        if (!HttpAddRequestHeadersW(file_.Get(), header, static_cast<DWORD>(-1), HTTP_ADDREQ_FLAG_ADD_IF_NEW)) {
            return Fail(GetLastError(), text);
        }
    }
    if (!HttpSendRequestW(file_.Get(), nullptr, 0, nullptr, 0)) return Fail(GetLastError(), text);

    std::string bytes;
    char block[kReadBlock];
    for (;;) {
        DWORD got = 0;
        if (!InternetReadFile(file_.Get(), block, kReadBlock, &got)) return Fail(GetLastError(), text);
        if (got == 0) break;
        // Each block counts up to its first NUL byte.
        size_t used = 0;
        while (used < got && block[used] != '\0') ++used;
        bytes.append(block, used);
    }
    text = Utf8ToWide(bytes);
    file_.Reset();
    connection_.Reset();
    return kOk;
}
