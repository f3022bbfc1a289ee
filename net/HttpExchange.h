#pragma once
// One synchronous GET over WinInet inside fixed bounds: a deadline for the whole exchange, a largest
// reply, and a number of redirects, each followed by hand. Run on a thread of its own by CHttpClient,
// which may stop waiting at the deadline and leave the exchange to end by itself.
#include <windows.h>

#include <atomic>
#include <cstddef>
#include <string>

#include "framework/Handles.h"

struct HttpExchangeLimits {
    DWORD totalMs = 30000;          // connect, send, receive and every redirect together
    size_t maxReplyBytes = 64 * 1024;
    int maxRedirects = 5;
};

enum class HttpExchangeEnd { Ok, Failed, TimedOut };

struct HttpExchange {
    HttpExchange(std::wstring target, HttpExchangeLimits bounds)
        : url(std::move(target)), limits(bounds), startTick(GetTickCount()),
          done(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

    const std::wstring url;
    const HttpExchangeLimits limits;
    const DWORD startTick;
    std::atomic<bool> abandoned{false}; // the caller no longer waits: stop at the next step
    std::string reply;                  // the reply's bytes, each block cut at its first NUL
    HttpExchangeEnd end = HttpExchangeEnd::Failed;
    ScopedHandle done;                  // manual reset; set once reply and end are final
};

// Runs the exchange on the calling thread and sets done once reply and end are final, which may be
// well before it returns (its handles are closed after). Throws nothing.
void RunHttpExchange(HttpExchange& exchange) noexcept;
