#pragma once
// A synchronous GET over WinInet, for callers that wait for the answer, inside fixed bounds.
#include <windows.h>

#include <cstddef>
#include <string>

#include "net/HttpExchange.h"

class CHttpClient {
public:
    enum Result { kOk = 0, kFailed = 1, kTimedOut = 2 };

    CHttpClient() = default;
    CHttpClient(const CHttpClient&) = delete;
    CHttpClient& operator=(const CHttpClient&) = delete;

    // Fetches the URL (http or https) and gives the reply, read as UTF-8, in text. kOk whatever the
    // HTTP status; kTimedOut when the whole exchange outlasts its time; kFailed otherwise (a reply
    // larger than the bound, too many redirects, memory running out included), text then empty.
    // The caller never waits longer than the time bound: an exchange still running then is left to
    // end by itself, within about that time again.
    int Get(const std::wstring& url, std::wstring& text);

    // Time for the whole of one Get (connect, send, receive, redirects), in milliseconds.
    void SetTimeout(DWORD milliseconds) { limits_.totalMs = milliseconds; }
    // Largest reply one Get accepts, in bytes.
    void SetReplyLimit(size_t bytes) { limits_.maxReplyBytes = bytes; }

private:
    HttpExchangeLimits limits_;
};
