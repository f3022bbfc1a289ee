#pragma once
// Redirects followed by hand over WinInet: WinInet's own following has no limit, and a reply that
// redirects to itself would keep a request going for ever.
#include <windows.h>
#include <wininet.h>

#include <string>

// Longest chain of redirects a request follows; one more fails it.
constexpr int kMaxHttpRedirects = 10;

// The statuses that carry a Location to follow.
bool IsRedirectStatus(DWORD status);
// 301, 302 and 303 turn a POST into a GET without a body, as browsers and WinInet do.
bool RedirectDropsTheBody(DWORD status);

// The status code of a sent request, 0 when it has none.
DWORD RequestStatus(HINTERNET request);
// The Location of a redirect reply, resolved against the URL that answered; empty when there is none.
std::wstring RedirectTarget(HINTERNET request, const std::wstring& current);
