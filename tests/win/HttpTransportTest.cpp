/*
 * Runs the HTTP layer against the loopback test server. WinInetTransfer fills a CMyHttpDownload
 * job, hands each finished cycle to the job's IHttpDownload callback and follows any URL the
 * callback returns. CHttpClient::Get turns one reply into text and answers kOk, kFailed or
 * kTimedOut. REQUIRE_TEST_SERVER stops each test at once when the environment names no server.
 * Results are read in three ways: the echo targets return the raw request they received, and
 * HttpTestServer counts lines in the server's request log.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <wininet.h>

#include <string>
#include <vector>

#include "net/HttpClient.h"
#include "net/HttpRedirect.h"
#include "net/MyHttpDownload.h"
#include "net/WinInetTransport.h"
#include "tests/win/HttpTestServer.h"

namespace {

// Records each completion; returns the chained URLs one after the other, then the empty text.
class RecordingCallback : public IHttpDownload {
public:
    // Each call records the failed flag, a copy of the body, the status and whether the cancel
    // handle passed in is the job's own event, then pops the front of chain. For a chain of two
    // URLs the transfer therefore sees three completions, and the empty string returned by the
    // third ends it.
    std::wstring OnComplete(CMyHttpDownload* download, bool failed, HANDLE* cancelEvent) override {
        failures.push_back(failed);
        // A job that read nothing may have no data pointer, so an empty text stands in rather than
        // building a string from null.
        bodies.emplace_back(download->body.Data() ? download->body.Data() : "", download->body.Size());
        statuses.push_back(download->statusCode);
        // Overwritten on every cycle, so after a chain it reflects only the last completion.
        cancelEventSeen = cancelEvent && *cancelEvent == download->cancelEvent.Get();
        if (chain.empty()) return {};
        std::wstring next = chain.front();
        chain.erase(chain.begin());
        return next;
    }
    void OnProgress(CMyHttpDownload*, int, double) override {}

    // URLs handed back in order, first in first out; the test fills it before starting the
    // transfer.
    std::vector<std::wstring> chain;
    std::vector<bool> failures;
    std::vector<std::string> bodies;
    std::vector<int> statuses;
    bool cancelEventSeen = false;
};

// Uses the same null-data guard as the callback, so a job with no body compares as an empty
// string.
std::string Body(const CMyHttpDownload& job) {
    return job.body.Data() ? std::string(job.body.Data(), job.body.Size()) : std::string();
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The echo reply is the raw request: the request line ends at the first CRLF and the body starts
// after the blank line. postEncoding 0 narrows to the ANSI code page, where U+4E2D has no mapping
// and becomes '_'; 1 gives its three UTF-8 bytes; 2 sends no body but still POSTs.
TEST(WinInetTransport, SendsGetOrPostWithTheEncodedBody) {
    HttpTestServer server;
    REQUIRE_TEST_SERVER(server);
    struct Case {
        const char* name;
        std::wstring target;    // appended to the server's address
        std::wstring postData;  // the transport's post-data argument
        int forcePost;
        int postEncoding;
        std::string requestLine;
        std::string body;       // the request body the server received ("" for none)
    };
    const Case cases[] = {
        {"empty post data is a GET", L"/echo/get?a=1", L"", 0, 0, "GET /echo/get?a=1", ""},
        {"a URL's tail after | is the form body", L"/echo/bar|a=1&b=2", L"", 0, 0, "POST /echo/bar", "a=1&b=2"},
        {"post data wins over the URL's tail", L"/echo/both|tail", L"x=1", 0, 0, "POST /echo/both|tail", "x=1"},
        {"forcePost posts an empty body", L"/echo/force", L"", 1, 0, "POST /echo/force", ""},
        {"ANSI code page: CJK becomes _", L"/echo/ansi", L"k=\x4E2D", 0, 0, "POST /echo/ansi", "k=_"},
        {"UTF-8", L"/echo/utf8", L"k=\x4E2D", 0, 1, "POST /echo/utf8", "k=\xE4\xB8\xAD"},
        {"other encodings send no body", L"/echo/none", L"k=v", 0, 2, "POST /echo/none", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a callback the job only runs one cycle, and its results are read from the job
        // itself.
        CMyHttpDownload job(nullptr);
        job.forcePost = c.forcePost;
        job.postEncoding = c.postEncoding;
        EXPECT_TRUE(WinInetTransfer(&job, server.Url(c.target), c.postData));
        EXPECT_EQ(job.statusCode, 200);
        std::string echo = Body(job);
        // If no CRLF is found, find returns npos and substr keeps the whole echo, so the
        // comparison fails visibly instead of throwing.
        EXPECT_EQ(echo.substr(0, echo.find("\r\n")), c.requestLine);
        EXPECT_TRUE(Contains(echo, "\r\nContent-Type: application/x-www-form-urlencoded\r\n")) << echo;
        EXPECT_FALSE(Contains(echo, "\r\nReferer:")) << echo;
        // The +4 skips the CRLF CRLF that ends the headers; a GET echoes nothing after it, which
        // matches the empty expected body.
        EXPECT_EQ(echo.substr(echo.find("\r\n\r\n") + 4), c.body);
    }
}

TEST(WinInetTransport, SendsTheReferer) {
    HttpTestServer server;
    REQUIRE_TEST_SERVER(server);
    CMyHttpDownload job(nullptr);
    job.referer = L"http://www.kiv.example/game/";
    EXPECT_TRUE(WinInetTransfer(&job, server.Url(L"/echo/referer"), L""));
    EXPECT_TRUE(Contains(Body(job), "\r\nReferer: http://www.kiv.example/game/\r\n")) << Body(job);
}

// Three cycles: POST to /echo/first, then the 404 URL the callback returns, then the redirect URL,
// after which the chain is empty. The 404 cycle counts as failed yet still carries its status and
// body.
TEST(WinInetTransport, ReportsEachCycleAndFollowsTheChain) {
    HttpTestServer server;
    REQUIRE_TEST_SERVER(server);
    RecordingCallback callback;
    callback.chain = {server.Url(L"/status/404"), server.Url(L"/redirect?to=/echo/redirected")};
    CMyHttpDownload job(&callback);
    // The post data of the first cycle goes with every cycle of the chain.
    EXPECT_TRUE(WinInetTransfer(&job, server.Url(L"/echo/first"), L"p=1"));

    ASSERT_EQ(callback.failures.size(), 3u);
    EXPECT_EQ(callback.failures, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(callback.statuses, (std::vector<int>{200, 404, 200}));
    EXPECT_TRUE(callback.cancelEventSeen);
    EXPECT_TRUE(Contains(callback.bodies[0], "POST /echo/first\r\n"));
    EXPECT_EQ(callback.bodies[1], "status 404") << "a failed reply still fills the body";
    // WinInet follows the redirect itself: one cycle, and the redirected request is a GET.
    EXPECT_TRUE(Contains(callback.bodies[2], "/echo/redirected\r\n")) << callback.bodies[2];
    EXPECT_EQ(server.Requests("/redirect"), 1);
    // job.url holds the last URL handed to the transfer, not the address WinInet's own redirect
    // landed on.
    EXPECT_EQ(job.url, server.Url(L"/redirect?to=/echo/redirected"));
    EXPECT_EQ(job.postData, L"p=1");
}

// Each case must produce exactly one failed completion. The status stays -1 when no HTTP reply
// arrived and is 200 when the headers came but the body was cut short.
TEST(WinInetTransport, FailuresReachTheCallback) {
    HttpTestServer server;
    REQUIRE_TEST_SERVER(server);
    struct Case {
        const char* name;
        std::wstring url;
        int statusCode;
    };
    const Case cases[] = {
        {"not a URL", L"no url at all", -1},
        {"nobody listens", L"http://127.0.0.1:1/echo", -1},
        {"reply cut short", server.Url(L"/truncated?size=100000&send=5000"), 200},
        {"the server's TLS-less port", server.SecureUrl(L"/echo/secure"), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingCallback callback;
        CMyHttpDownload job(&callback);
        EXPECT_FALSE(WinInetTransfer(&job, c.url, L""));
        EXPECT_EQ(callback.failures, std::vector<bool>{true});
        EXPECT_EQ(job.statusCode, c.statusCode);
    }
    // The https URL went out with the secure flag: the server saw a TLS handshake, not a request.
    EXPECT_GE(server.Requests("TLS"), 1);
    EXPECT_EQ(server.Requests("/echo/secure"), 0);
}

// The cancel event is set before the call, so the transfer returns false before any traffic or
// callback.
TEST(WinInetTransport, ACancelledJobSendsNothingAndReportsNothing) {
    HttpTestServer server;
    REQUIRE_TEST_SERVER(server);
    RecordingCallback callback;
    CMyHttpDownload job(&callback);
    SetEvent(job.cancelEvent.Get());
    EXPECT_FALSE(WinInetTransfer(&job, server.Url(L"/echo/cancelled"), L""));
    EXPECT_TRUE(callback.failures.empty());
    EXPECT_EQ(server.Requests("/echo/cancelled"), 0);
}

// The body is checked byte by byte, once with a Content-Length header and once chunked without
// one.
TEST(WinInetTransport, ReadsALargeBodyWholeWithOrWithoutItsLength) {
    HttpTestServer server;
    REQUIRE_TEST_SERVER(server);
    constexpr size_t size = 3 * 1000 * 1000 + 7;
    for (const wchar_t* extra : {L"", L"&chunked=1"}) {
        SCOPED_TRACE(*extra ? "chunked" : "with Content-Length");
        CMyHttpDownload job(nullptr);
        EXPECT_TRUE(WinInetTransfer(&job, server.Url(L"/bytes?size=" + std::to_wstring(size) + extra), L""));
        ASSERT_EQ(job.body.Size(), size);
        size_t wrong = 0;
        // Each mismatch adds 1 (bool converted to size_t), so wrong counts bad bytes; the server's
        // pattern is the byte index modulo 251.
        for (size_t i = 0; i < size; ++i) wrong += static_cast<unsigned char>(job.body.Data()[i]) != i % 251;
        EXPECT_EQ(wrong, 0u);
    }
}

// A job on a hostile server fails within its bounds instead of filling the memory or waiting for ever.
TEST(WinInetTransport, AHostileServerFailsTheCycleWithinTheJobsBounds) {
    // Every case shares the same bounds, so each must end in failure within its own time and never
    // hold more than maxBodySize bytes.
    HttpTestServer server;
    REQUIRE_TEST_SERVER(server);
    const struct {
        const wchar_t* target;
        DWORD withinMs;
    } cases[] = {
        {L"/huge-length", 1500},     // refused on its announced length
        {L"/endless-chunked", 8000}, // cut once the body outgrows the bound
        {L"/silence", 4000},         // no byte within the stall time
        {L"/loop?from=job", 5000},   // a few redirects, then no more
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.target, c.target + wcslen(c.target)));
        RecordingCallback callback;
        CMyHttpDownload job(&callback);
        // 4 << 20 is 4,194,304 bytes.
        job.maxBodySize = 4 << 20;
        job.stallTimeoutMs = 1500;
        DWORD start = GetTickCount();
        EXPECT_FALSE(WinInetTransfer(&job, server.Url(c.target), L""));
        EXPECT_LT(GetTickCount() - start, c.withinMs);
        EXPECT_EQ(callback.failures, std::vector<bool>{true});
        EXPECT_LE(job.body.Size(), job.maxBodySize);
    }
    // The closing quote matches the end of the logged JSON string, so only requests for exactly
    // this target are counted. At least 2 shows the redirect was followed; at most 1 +
    // kMaxHttpRedirects is the first request plus the redirects allowed.
    int loops = server.LinesWith("loop?from=job\"");
    EXPECT_GE(loops, 2);
    EXPECT_LE(loops, 1 + kMaxHttpRedirects);
}

// With a null buffer and zero size, GetUrlCacheEntryInfoW fails either way; ERROR_FILE_NOT_FOUND
// means no entry exists, whereas a cached copy would report ERROR_INSUFFICIENT_BUFFER.
TEST(WinInetTransport, LeavesNoCopyInTheInternetCache) {
    HttpTestServer server;
    REQUIRE_TEST_SERVER(server);
    CMyHttpDownload job(nullptr);
    std::wstring url = server.Url(L"/bytes?size=5000&cache-probe=1");
    ASSERT_TRUE(WinInetTransfer(&job, url, L""));
    DWORD size = 0;
    EXPECT_FALSE(GetUrlCacheEntryInfoW(url.c_str(), nullptr, &size));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// text starts as "stale" to prove Get replaces it rather than appending.
TEST(HttpClient, GetsTheReplyAsText) {
    HttpTestServer server;
    REQUIRE_TEST_SERVER(server);
    CHttpClient client;
    std::wstring text = L"stale";
    ASSERT_EQ(client.Get(server.Url(L"/echo/client?q=1"), text), CHttpClient::kOk);
    EXPECT_EQ(text.substr(0, text.find(L"\r\n")), L"GET /echo/client?q=1");
    for (const wchar_t* header : {L"\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 2.0.50727)\r\n",
                                  L"\r\nAccept: *,*/*\r\n", L"\r\nAccept-Language: zh-cn\r\n",
                                  L"\r\nContent-Type: application/x-www-form-urlencoded\r\n"}) {
        EXPECT_NE(text.find(header), std::wstring::npos) << header;
    }

    // UTF-8 is decoded; each block ends at its first NUL byte.
    ASSERT_EQ(client.Get(server.Url(L"/text?bytes=a%E4%B8%AD%00hidden"), text), CHttpClient::kOk);
    // The bytes a, E4 B8 AD, NUL, "hidden" decode to "a" plus U+4E2D; everything after the NUL is
    // dropped.
    EXPECT_EQ(text, L"a\x4E2D");
    // Any HTTP status is a reply.
    ASSERT_EQ(client.Get(server.Url(L"/status/404"), text), CHttpClient::kOk);
    EXPECT_EQ(text, L"status 404");
}

TEST(HttpClient, RefusesOtherSchemesAndReportsFailures) {
    HttpTestServer server;
    REQUIRE_TEST_SERVER(server);
    CHttpClient client;
    std::wstring text = L"stale";
    // ftp is refused before any traffic.
    EXPECT_EQ(client.Get(L"ftp" + server.Base().substr(4) + L"/ftp-file", text), CHttpClient::kFailed);
    EXPECT_EQ(text, L"");
    EXPECT_EQ(client.Get(L"no url", text), CHttpClient::kFailed);
    EXPECT_EQ(client.Get(L"http://127.0.0.1:1/", text), CHttpClient::kFailed);

    // The log accumulates over the whole run, so the TLS count is compared with its value before
    // this request.
    int tlsBefore = server.Requests("TLS");
    text = L"stale";
    EXPECT_EQ(client.Get(server.SecureUrl(L"/echo/client-secure"), text), CHttpClient::kFailed);
    EXPECT_EQ(text, L"");
    EXPECT_GT(server.Requests("TLS"), tlsBefore) << "https goes out with the secure flag";
    EXPECT_EQ(server.Requests("/echo/client-secure"), 0);
    EXPECT_EQ(server.Requests("/ftp-file"), 0);
}

// The server sends headers, then stalls for 3 s; with a 500 ms timeout Get must report kTimedOut
// and leave text empty.
TEST(HttpClient, ReportsATimeOut) {
    HttpTestServer server;
    REQUIRE_TEST_SERVER(server);
    CHttpClient client;
    client.SetTimeout(500);
    std::wstring text = L"stale";
    // A reply that stalls after its headers.
    EXPECT_EQ(client.Get(server.Url(L"/stall?seconds=3&part=body"), text), CHttpClient::kTimedOut);
    EXPECT_EQ(text, L"");
}

// A hostile or broken server costs the caller at most the time bound, and never more memory than
// the reply bound: each of these once hung the caller for ever or ended the process.
TEST(HttpClient, AHostileServerCostsBoundedTimeAndMemory) {
    // Every case must leave text empty and answer within its bound, whatever the server does.
    HttpTestServer server;
    REQUIRE_TEST_SERVER(server);
    constexpr DWORD kTimeout = 1500;
    struct Case {
        const wchar_t* target;
        int result;       // -1: failed or timed out, whichever WinInet reports first
        DWORD withinMs;   // the caller has its answer within this time
    };
    const Case cases[] = {
        {L"/huge-length", CHttpClient::kFailed, 1000},      // refused on its announced length
        {L"/endless-chunked", CHttpClient::kFailed, kTimeout + 1000}, // cut at the reply bound
        {L"/silence", CHttpClient::kTimedOut, kTimeout + 1000},
        {L"/trickle", CHttpClient::kTimedOut, kTimeout + 1000},       // every read gets a byte in time
        {L"/partial-head", -1, kTimeout + 1000},
        {L"/loop?from=client", CHttpClient::kFailed, kTimeout + 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.target, c.target + wcslen(c.target)));
        CHttpClient client;
        client.SetTimeout(kTimeout);
        std::wstring text = L"stale";
        DWORD start = GetTickCount();
        int result = client.Get(server.Url(c.target), text);
        DWORD elapsed = GetTickCount() - start;
        // A result of -1 in the table accepts either failure code, since either WinInet report may
        // come first.
        if (c.result >= 0) {
            EXPECT_EQ(result, c.result);
        } else {
            EXPECT_NE(result, CHttpClient::kOk);
        }
        EXPECT_LT(elapsed, c.withinMs);
        EXPECT_EQ(text, L"");
    }
    // A redirect that leads to itself is followed a few times, not for ever.
    int loops = server.LinesWith("loop?from=client\"");
    // The self-redirect must be followed at least once and stop after a few hops.
    EXPECT_GE(loops, 2);
    EXPECT_LE(loops, 6);
}

// After the redirect check, a 10-byte limit: an announced length of 11 is refused up front, a
// chunked 11-byte reply fails while being read, and exactly 10 passes either way.
TEST(HttpClient, FollowsAFewRedirectsAndBoundsTheReply) {
    HttpTestServer server;
    REQUIRE_TEST_SERVER(server);
    CHttpClient client;
    std::wstring text;
    ASSERT_EQ(client.Get(server.Url(L"/redirect?to=/echo/followed"), text), CHttpClient::kOk);
    EXPECT_EQ(text.substr(0, text.find(L"\r\n")), L"GET /echo/followed");

    client.SetReplyLimit(10);
    const struct {
        const wchar_t* target;
        int result;
    } cases[] = {
        {L"/text?bytes=0123456789", CHttpClient::kOk},
        {L"/text?bytes=0123456789A", CHttpClient::kFailed},          // announced length too long
        {L"/bytes?size=11&chunked=1", CHttpClient::kFailed},         // no length: counted as read
        {L"/bytes?size=10&chunked=1", CHttpClient::kOk},
    };
    for (const auto& c : cases) {
        text = L"stale";
        EXPECT_EQ(client.Get(server.Url(c.target), text), c.result) << std::string(c.target, c.target + wcslen(c.target));
        // Any failure must also clear the text, not leave the stale value.
        if (c.result != CHttpClient::kOk) EXPECT_EQ(text, L"");
    }
    // The limit and the client survive the failed calls: a later 10-byte reply still arrives
    // whole.
    ASSERT_EQ(client.Get(server.Url(L"/text?bytes=0123456789"), text), CHttpClient::kOk);
    EXPECT_EQ(text, L"0123456789");
}

} // namespace
