#pragma once
// Fetching a page over HTTP with WinInet on a thread of its own, bounded in time and size.
#include <windows.h>

#include <string>

namespace pagecontrol {

constexpr DWORD kFetchTimeoutMs = 10000;       // connect, send and each receive
constexpr DWORD kFetchTotalMs = 20000;         // the whole reply
constexpr size_t kMaxPageBytes = 8u << 20;     // a longer body is cut here

struct PageRequest {
    std::wstring url;
    std::string postData;  // POST when not empty
    std::wstring headers;  // extra request headers, CR LF separated
};

struct PageReply {
    std::wstring url;          // the address asked for
    std::wstring finalUrl;     // after redirects
    DWORD status = 0;          // HTTP status; 0 when no reply came
    HRESULT error = S_OK;      // INET_E_* when no reply came
    std::string contentType;
    std::string body;
    bool truncated = false;    // cut at kMaxPageBytes or kFetchTotalMs
};

// Starts the fetch; when it ends, posts message to window with wparam = tag and lparam = a
// PageReply* that the receiver deletes. When the window is gone by then the reply is dropped.
bool StartPageFetch(HWND window, UINT message, WPARAM tag, PageRequest request);

// The fetch itself, on the calling thread.
PageReply FetchPage(const PageRequest& request);

}  // namespace pagecontrol
