/*
 * Downloads one page with WinInet into a PageReply, either on the caller's thread through
 * FetchPage or on a worker thread through StartPageFetch. FetchPage opens the session, connection
 * and request handles in turn and sends the request. It then reads the status, content type, final
 * address and a body capped in both size and time. Failures before a status is read become
 * urlmon-style HRESULTs. StartPageFetch hands a heap FetchJob to FetchThread, which posts the
 * reply pointer to the caller's window and keeps this module loaded until the thread exits.
 */
#include "tools/pagecontrol/PageFetch.h"

#include <wininet.h>

#include <memory>

#include "tools/pagecontrol/Module.h"

namespace pagecontrol {
namespace {

// urlmon's codes for a navigation that got no reply, as a browser reports them in NavigateError.
constexpr HRESULT kCannotConnect = static_cast<HRESULT>(0x800C0004);     // INET_E_CANNOT_CONNECT
constexpr HRESULT kResourceNotFound = static_cast<HRESULT>(0x800C0005);  // INET_E_RESOURCE_NOT_FOUND
constexpr HRESULT kDownloadFailure = static_cast<HRESULT>(0x800C0008);   // INET_E_DOWNLOAD_FAILURE
constexpr HRESULT kTimeout = static_cast<HRESULT>(0x800C000B);           // INET_E_CONNECTION_TIMEOUT

// Closes a WinInet handle on scope exit; FetchPage declares session, connection and request in
// that order, so they close in reverse.
class InternetHandle {
public:
    explicit InternetHandle(HINTERNET handle = nullptr) : handle_(handle) {}
    ~InternetHandle() {
        if (handle_) InternetCloseHandle(handle_);
    }
    InternetHandle(const InternetHandle&) = delete;
    InternetHandle& operator=(const InternetHandle&) = delete;
    HINTERNET Get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    HINTERNET handle_;
};

// Any WinInet error not listed here, including zero, becomes kDownloadFailure.
HRESULT ErrorOf(DWORD code) {
    switch (code) {
    case ERROR_INTERNET_CANNOT_CONNECT: return kCannotConnect;
    case ERROR_INTERNET_NAME_NOT_RESOLVED: return kResourceNotFound;
    case ERROR_INTERNET_TIMEOUT: return kTimeout;
    default: return kDownloadFailure;
    }
}

// One byte is kept free for the terminator, and on return size holds the text length without it; a
// missing or oversized header gives an empty string.
std::string QueryText(HINTERNET request, DWORD what) {
    char buffer[512];
    DWORD size = sizeof(buffer) - 1;
    if (!HttpQueryInfoA(request, what, buffer, &size, nullptr)) return {};
    return std::string(buffer, size);
}

struct FetchJob {
    HWND window;
    UINT message;
    WPARAM tag;
    PageRequest request;
    HMODULE module; // keeps the DLL loaded until the thread has ended
};

DWORD WINAPI FetchThread(void* parameter) {
    std::unique_ptr<FetchJob> job(static_cast<FetchJob*>(parameter));
    HMODULE module = job->module;
    try {
        auto reply = std::make_unique<PageReply>(FetchPage(job->request));
        // The window owns the reply only when the post succeeds; otherwise, as when the window is
        // already gone, unique_ptr frees it.
        if (PostMessageW(job->window, job->message, job->tag, reinterpret_cast<LPARAM>(reply.get()))) reply.release();
    } catch (...) {
    }
    job.reset();
    ObjectDestroyed();
    // Drops the module reference taken in StartPageFetch and ends the thread without returning
    // into code that may by then be unloaded.
    FreeLibraryAndExitThread(module, 0);
}

}  // namespace

PageReply FetchPage(const PageRequest& request) {
    PageReply reply;
    reply.url = request.url;
    reply.finalUrl = request.url;
    reply.error = kDownloadFailure;
    URL_COMPONENTSW parts = {sizeof(parts)};
    wchar_t host[256] = {}, path[4096] = {};
    parts.lpszHostName = host;
    parts.dwHostNameLength = ARRAYSIZE(host);
    parts.lpszUrlPath = path;
    parts.dwUrlPathLength = ARRAYSIZE(path);
    // A URL that does not parse, or whose scheme is neither http nor https, fails with
    // kResourceNotFound before any network use.
    if (!InternetCrackUrlW(request.url.c_str(), 0, 0, &parts) ||
        (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS)) {
        reply.error = kResourceNotFound;
        return reply;
    }
    // The query is part of the path: InternetCrackUrl splits it off into lpszExtraInfo only when asked.
    InternetHandle session(InternetOpenW(L"Mozilla/4.0 (compatible; MSIE 8.0; Windows NT 6.1; Trident/4.0)",
                                         INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!session) return reply;
    DWORD timeout = kFetchTimeoutMs;
    for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT}) {
        InternetSetOptionW(session.Get(), option, &timeout, sizeof(timeout));
    }
    InternetHandle connection(InternetConnectW(session.Get(), host, parts.nPort, nullptr, nullptr,
                                               INTERNET_SERVICE_HTTP, 0, 0));
    if (!connection) {
        reply.error = ErrorOf(GetLastError());
        return reply;
    }
    DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_UI |
                  (parts.nScheme == INTERNET_SCHEME_HTTPS ? INTERNET_FLAG_SECURE : 0);
    bool post = !request.postData.empty();
    InternetHandle http(HttpOpenRequestW(connection.Get(), post ? L"POST" : L"GET", path, nullptr, nullptr, nullptr,
                                         flags, 0));
    if (!http) {
        reply.error = ErrorOf(GetLastError());
        return reply;
    }
    std::wstring headers = request.headers;
    // The search is case-sensitive, so a header written as content-type is not found and a second
    // one is appended.
    if (post && headers.find(L"Content-Type") == std::wstring::npos) {
        headers += L"Content-Type: application/x-www-form-urlencoded\r\n";
    }
    if (!HttpSendRequestW(http.Get(), headers.empty() ? nullptr : headers.c_str(), static_cast<DWORD>(headers.size()),
                          post ? const_cast<char*>(request.postData.data()) : nullptr,
                          static_cast<DWORD>(request.postData.size()))) {
        reply.error = ErrorOf(GetLastError());
        return reply;
    }
    DWORD status = 0, size = sizeof(status);
    // With no status there is no reply, so error stays kDownloadFailure; once a status is read,
    // error is S_OK even for 404 or 500.
    if (!HttpQueryInfoW(http.Get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr)) {
        return reply;
    }
    reply.status = status;
    reply.error = S_OK;
    reply.contentType = QueryText(http.Get(), HTTP_QUERY_CONTENT_TYPE);
    wchar_t finalUrl[4096];
    DWORD urlSize = sizeof(finalUrl);
    if (InternetQueryOptionW(http.Get(), INTERNET_OPTION_URL, finalUrl, &urlSize)) reply.finalUrl = finalUrl;

    DWORD start = GetTickCount();
    char buffer[16384];
    for (;;) {
        DWORD read = 0;
        if (!InternetReadFile(http.Get(), buffer, sizeof(buffer), &read) || read == 0) break;
        // Example: with the body at kMaxPageBytes - 100 and a 16384-byte read, only 100 bytes are
        // kept and the reply is marked truncated.
        size_t room = kMaxPageBytes - reply.body.size();
        reply.body.append(buffer, read < room ? read : room);
        // Unsigned subtraction keeps the elapsed time right across a GetTickCount wrap; the total
        // time is checked only after each read.
        if (read >= room || GetTickCount() - start > kFetchTotalMs) {
            reply.truncated = true;
            break;
        }
    }
    return reply;
}

bool StartPageFetch(HWND window, UINT message, WPARAM tag, PageRequest request) {
    HMODULE module = nullptr;
    // This adds a reference to the module that holds FetchThread; FetchThread drops it on exit,
    // and the failure path below drops it too.
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&FetchThread), &module)) {
        return false;
    }
    auto* job = new FetchJob{window, message, tag, std::move(request), module};
    ObjectCreated();
    HANDLE thread = CreateThread(nullptr, 0, FetchThread, job, 0, nullptr);
    if (!thread) {
        delete job;
        ObjectDestroyed();
        FreeLibrary(module);
        return false;
    }
    CloseHandle(thread);
    return true;
}

}  // namespace pagecontrol
