#pragma once
// A synchronous GET over WinInet, for callers that wait for the answer.
#include <windows.h>

#include <string>

#include "net/InternetHandle.h"

class CHttpClient {
public:
    enum Result { kOk = 0, kFailed = 1, kTimedOut = 2 };

    CHttpClient();
    // Closes the request, the connection and the session, in that order.
    ~CHttpClient();
    CHttpClient(const CHttpClient&) = delete;
    CHttpClient& operator=(const CHttpClient&) = delete;

    // Fetches the URL (http or https) and gives the reply, read as UTF-8, in text. kOk whatever the
    // HTTP status; kTimedOut when WinInet times out; kFailed otherwise, text then empty.
    int Get(const std::wstring& url, std::wstring& text);

    // Connect, send and receive time-outs of the session, in milliseconds (WinInet's own otherwise).
    void SetTimeout(DWORD milliseconds);

private:
    int Fail(DWORD error, std::wstring& text);
    void ApplyTimeout(HINTERNET handle) const;

    ScopedInternet session_;
    ScopedInternet connection_;
    ScopedInternet file_;
    DWORD timeoutMs_ = 0;  // 0: WinInet's own
};
