#include "net/HttpClient.h"

#include <wininet.h>

#include <memory>
#include <thread>

#include "net/CrackUrl.h"

namespace {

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

bool IsHttpUrl(const std::wstring& url) {
    UrlComponents parts;
    return CrackUrl(url, parts) && (parts.scheme == INTERNET_SCHEME_HTTP || parts.scheme == INTERNET_SCHEME_HTTPS);
}

} // namespace

int CHttpClient::Get(const std::wstring& url, std::wstring& text) {
    text.clear();
    try {
        if (!IsHttpUrl(url)) return kFailed;
        // The exchange runs on a thread of its own so that this wait, not WinInet's time-outs (which
        // a server that trickles its reply never triggers), bounds the caller's time. The thread
        // shares only the exchange record, which the last of the two to let go of it frees, and is
        // never joined: after the answer it may still be closing its handles.
        auto exchange = std::make_shared<HttpExchange>(url, limits_);
        if (!exchange->done) return kFailed;
        std::thread([exchange] { RunHttpExchange(*exchange); }).detach();
        if (WaitForSingleObject(exchange->done.Get(), limits_.totalMs) != WAIT_OBJECT_0) {
            exchange->abandoned = true;
            return kTimedOut;
        }
        if (exchange->end == HttpExchangeEnd::TimedOut) return kTimedOut;
        if (exchange->end != HttpExchangeEnd::Ok) return kFailed;
        text = Utf8ToWide(exchange->reply);
        return kOk;
    } catch (...) {
        // No thread could be started, or memory ran out.
        text.clear();
        return kFailed;
    }
}
