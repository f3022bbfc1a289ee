/*
 * Drives connectAndSendData, the socket-based HTTP cycle of CMyHttpDownload, against a raw server
 * whose JSON log holds the exact bytes of each request. RecordingCallback acts as the job's
 * IHttpDownload owner: it records each completion's failure flag, status and body, counts progress
 * calls, and hands out queued URLs to chain further requests. The tests compare the received bytes
 * with BuildSocketRequest and check which replies count as complete, how redirects, chaining,
 * cancellation and failures are reported, and that hostile replies end within the job's size and
 * time limits. DownloadThread is checked to run a job through the same transport when the job asks
 * for it.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <deque>
#include <thread>

#include "net/HttpReplyFraming.h"
#include "net/MyHttpDownload.h"
#include "net/SocketTransport.h"
#include "tests/win/HttpTestServer.h"

namespace {

// Records the cycles a job reports and hands out the next URLs it is given.
class RecordingCallback : public IHttpDownload {
public:
    // A null body pointer is recorded as an empty string. A non-empty returned URL makes the job
    // fetch that URL next, as the redirect test shows.
    std::wstring OnComplete(CMyHttpDownload* download, bool failed, HANDLE*) override {
        completions.push_back({failed, download->statusCode, std::string(download->body.Data() ? download->body.Data() : "", download->body.Size())});
        if (next.empty()) return {};
        std::wstring url = next.front();
        next.pop_front();
        return url;
    }
    // The socket transport reports neither a count nor a fraction, so every progress call must
    // pass zeros.
    void OnProgress(CMyHttpDownload*, int count, double fraction) override {
        ++progress;
        EXPECT_EQ(count, 0);
        EXPECT_EQ(fraction, 0.0);
    }

    struct Completion {
        bool failed;
        int status;
        std::string body;
    };
    std::vector<Completion> completions;
    std::deque<std::wstring> next;
    int progress = 0;
};

// CollectLog appends every transport log line here; the failure test clears it before hooking it
// up.
std::vector<std::string> logLines;
void CollectLog(const std::string& line) { logLines.push_back(line); }

class SocketTransportTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(raw.Available()) << "no raw test server: MORVANE_RAW_SERVER names none"; }

    // The exact bytes the server received for the n-th request (latin-1 in the JSON log).
    std::string RequestFor(const std::string& path) {
        std::string log = raw.Log();
        std::string key = "\"target\": \"" + Narrow(raw.Base()) + path + "\"";
        // rfind picks the last entry for this target, so a repeated path yields its latest
        // request.
        size_t at = log.rfind(key);
        if (at == std::string::npos) return {};
        // Eight is the length of the raw key with its quotes, colon and space, so begin points at
        // the first escaped byte.
        size_t begin = log.find("\"raw\": \"", at) + 8;
        size_t end = log.find("\"}", begin);
        return Unescape(log.substr(begin, end - begin));
    }
    static std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }
    // Turns an escaped r or n into CR or LF, and any other escaped character into itself, so an
    // escaped quote becomes a quote. A lone trailing backslash is kept as it is.
    static std::string Unescape(const std::string& json) {
        std::string text;
        for (size_t i = 0; i < json.size(); ++i) {
            if (json[i] != '\\' || i + 1 == json.size()) {
                text += json[i];
                continue;
            }
            char c = json[++i];
            text += c == 'r' ? '\r' : c == 'n' ? '\n' : c;
        }
        return text;
    }

    HttpTestServer raw{L"MORVANE_RAW_SERVER"};
    RecordingCallback callback;
};

TEST_F(SocketTransportTest, SendsTheExactRequestBytes) {
    CMyHttpDownload get(&callback);
    std::wstring url = raw.Url(L"/len?x=1");
    EXPECT_TRUE(connectAndSendData(&get, url, L""));
    EXPECT_EQ(RequestFor("/len?x=1"), BuildSocketRequest(Narrow(url), "127.0.0.1", ""));
    EXPECT_EQ(RequestFor("/len?x=1").find("Content-Length"), std::string::npos);
    EXPECT_NE(RequestFor("/len?x=1").find("Content-Type: application/x-www-form-urlencoded\r\n"), std::string::npos);

    // With no post data, a URL's "|" tail becomes the form body of a POST.
    CMyHttpDownload post(nullptr);
    // The text after "|" is split off. The request goes to the URL before it with the tail as the
    // POST body, and the job's url and postData are rewritten to match. This works even with a
    // null callback.
    EXPECT_TRUE(connectAndSendData(&post, raw.Url(L"/len?y=2|a=1&b=2"), L""));
    EXPECT_EQ(RequestFor("/len?y=2"), BuildSocketRequest(Narrow(raw.Url(L"/len?y=2")), "127.0.0.1", "a=1&b=2"));
    EXPECT_EQ(post.url, raw.Url(L"/len?y=2"));
    EXPECT_EQ(post.postData, L"a=1&b=2");
}

// A reply counts only with status 200 and a non-empty body. The HTTP/1.0 reply arrives whole but
// leaves the status at -1, and the 404 keeps its body while failing.
TEST_F(SocketTransportTest, CompletionRulesOfTheReplies) {
    const struct {
        const wchar_t* path;
        bool succeeded;
        int status;
        std::string body;
    } cases[] = {
        {L"/len", true, 200, "hello"},
        {L"/chunk", true, 200, "abcdefghijklmnopqrstuvwxyz"},
        {L"/close", true, 200, "<p>framed by the close</p>"},
        {L"/http10", false, -1, "ok"}, // complete, but the status is never read
        {L"/zero", false, 200, ""},
        {L"/missing", false, 404, "not found"},
    };
    for (const auto& c : cases) {
        // A fresh recorder per case, so exactly one completion and some progress calls must belong
        // to that case.
        RecordingCallback recorder;
        CMyHttpDownload job(&recorder);
        EXPECT_EQ(connectAndSendData(&job, raw.Url(c.path), L""), c.succeeded) << c.path;
        ASSERT_EQ(recorder.completions.size(), 1u) << c.path;
        EXPECT_EQ(recorder.completions[0].failed, !c.succeeded) << c.path;
        EXPECT_EQ(recorder.completions[0].status, c.status) << c.path;
        EXPECT_EQ(recorder.completions[0].body, c.body) << c.path;
        EXPECT_GT(recorder.progress, 0) << c.path;
    }
}

TEST_F(SocketTransportTest, RedirectsAndChainedUrlsKeepThePostData) {
    callback.next.push_back(raw.Url(L"/chunk"));
    CMyHttpDownload job(&callback);
    // The post data k=v goes to /redirect, to the /len it redirects to, and to the /chunk that the
    // first completion returns.
    EXPECT_TRUE(connectAndSendData(&job, raw.Url(L"/redirect"), L"k=v"));
    // The redirect itself is not reported: one completion for /len, one for the chained /chunk.
    ASSERT_EQ(callback.completions.size(), 2u);
    EXPECT_EQ(callback.completions[0].body, "hello");
    EXPECT_EQ(callback.completions[1].body, "abcdefghijklmnopqrstuvwxyz");
    // All three requests must be POSTs that end in the form body.
    for (const char* path : {"/redirect", "/len", "/chunk"}) {
        std::string request = RequestFor(path);
        EXPECT_EQ(request.substr(0, 5), "POST ") << path;
        EXPECT_EQ(request.substr(request.size() - 3), "k=v") << path;
    }
}

TEST_F(SocketTransportTest, CancellationEndsTheCycleWithoutReporting) {
    CMyHttpDownload cancelledFirst(&callback);
    // The event is set before the call, so the cycle fails without reaching the server and without
    // a completion.
    SetEvent(cancelledFirst.cancelEvent.Get());
    EXPECT_FALSE(connectAndSendData(&cancelledFirst, raw.Url(L"/len"), L""));

    // A server that stalls mid-body: the cancel ends the wait well before its ten seconds.
    CMyHttpDownload stalled(&callback);
    // Sets the cancel event after half a second while /stall holds back the reply. The whole call
    // must end in under three seconds.
    std::thread canceller([&] {
        Sleep(500);
        SetEvent(stalled.cancelEvent.Get());
    });
    DWORD start = GetTickCount();
    EXPECT_FALSE(connectAndSendData(&stalled, raw.Url(L"/stall"), L""));
    canceller.join();
    EXPECT_LT(GetTickCount() - start, 3000u);
    // Neither cancelled cycle reports a completion, unlike the connection failures below.
    EXPECT_TRUE(callback.completions.empty());
}

TEST_F(SocketTransportTest, FailuresWriteTheirLinesAndReportFailed) {
    logLines.clear();
    // Sends the transport's log lines to logLines during the two failing cycles, then unhooks the
    // log.
    SetSocketTransportLog(CollectLog);
    CMyHttpDownload refused(&callback);
    EXPECT_FALSE(connectAndSendData(&refused, L"http://127.0.0.1:9/", L""));
    CMyHttpDownload unknown(&callback);
    EXPECT_FALSE(connectAndSendData(&unknown, L"http://no-such-host.invalid/", L""));
    SetSocketTransportLog(nullptr);

    ASSERT_EQ(logLines.size(), 2u);
    // The refused connection writes exactly this line, with host, port and error code.
    EXPECT_EQ(logLines[0], "[connectAndSendData]: connect 127.0.0.1:9 error 10061. \r\n");
    // The unknown host writes a line that starts with the lookup prefix; the error text after it
    // is not fixed.
    EXPECT_EQ(logLines[1].rfind("[gethostbyname]: socket error ", 0), 0u) << logLines[1];
    // Unlike cancellation, both connection failures report a failed completion.
    ASSERT_EQ(callback.completions.size(), 2u);
    EXPECT_TRUE(callback.completions[0].failed && callback.completions[1].failed);
}

// The hostile replies of the HTTP test server end a cycle at once, within the job's bounds.
TEST_F(SocketTransportTest, AHostileServerFailsTheCycleWithinTheJobsBounds) {
    HttpTestServer server;
    ASSERT_TRUE(server.Available()) << "no test server: MORVANE_HTTP_SERVER names none";
    const wchar_t* targets[] = {
        L"/huge-length",     // announces more than the job takes
        L"/endless-chunked", // its first chunk alone is longer than the job takes
        L"/loop?from=socket",
    };
    for (const wchar_t* target : targets) {
        SCOPED_TRACE(testing::Message() << std::string(target, target + wcslen(target)));
        RecordingCallback recorder;
        CMyHttpDownload job(&recorder);
        // With a 1000-byte body limit, each target must fail within three seconds, report one
        // failed completion and leave at most 1 MiB of raw reply in the job.
        job.maxBodySize = 1000;
        DWORD start = GetTickCount();
        EXPECT_FALSE(connectAndSendData(&job, server.Url(target), L""));
        EXPECT_LT(GetTickCount() - start, 3000u);
        ASSERT_EQ(recorder.completions.size(), 1u);
        EXPECT_TRUE(recorder.completions[0].failed);
        EXPECT_LE(job.raw.Size(), 1024u * 1024u);
    }
    // Between 2 and 21 logged requests for the loop target means more than one hop was followed
    // and the chain was then cut off.
    int loops = server.LinesWith("loop?from=socket\"");
    EXPECT_GE(loops, 2);
    EXPECT_LE(loops, 21);
}

TEST_F(SocketTransportTest, DownloadJobsRunItWhenAsked) {
    RecordingCallback recorder;
    CMyHttpDownload* job = new CMyHttpDownload(&recorder);
    // useSocketTransport sends the job through the socket cycle. With autoRelease at 0, the test
    // still owns the job and deletes it itself.
    job->useSocketTransport = 1;
    job->autoRelease = 0;
    job->url = raw.Url(L"/chunk");
    EXPECT_TRUE(DownloadThread(job));
    ASSERT_EQ(recorder.completions.size(), 1u);
    EXPECT_EQ(recorder.completions[0].body, "abcdefghijklmnopqrstuvwxyz");
    delete job;
}

} // namespace
