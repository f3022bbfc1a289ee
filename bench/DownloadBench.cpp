// Downloads one URL through a real download job and reports its time and the process's peak memory.
//   download_bench.exe URL [--socket]
// Prints one line: "RESULT seconds=S bytes=N status=C failed=F pattern=ok|bad|unchecked
// peak_working_set=B peak_pagefile=B base_working_set=B base_pagefile=B".
// The body is checked against the test server's /bytes pattern (byte i is i % 251).
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "net/MyHttpDownloadMgr.h"

namespace {

struct Outcome {
    LARGE_INTEGER end = {};
    bool failed = true;
    int status = -1;
    size_t bytes = 0;
    const char* pattern = "unchecked";
};

class BenchCallback : public IHttpDownload {
public:
    BenchCallback(Outcome& outcome, HANDLE done, bool checkPattern)
        : outcome_(outcome), done_(done), checkPattern_(checkPattern) {}

    std::wstring OnComplete(CMyHttpDownload* download, bool failed, HANDLE*) override {
        QueryPerformanceCounter(&outcome_.end);
        outcome_.failed = failed;
        outcome_.status = download->statusCode;
        outcome_.bytes = download->body.Size();
        if (checkPattern_) {
            const unsigned char* data = reinterpret_cast<const unsigned char*>(download->body.Data());
            bool ok = true;
            for (size_t i = 0; ok && i < outcome_.bytes; ++i) ok = data[i] == i % 251;
            outcome_.pattern = ok ? "ok" : "bad";
        }
        SetEvent(done_);
        return {};
    }
    void OnProgress(CMyHttpDownload*, int, double) override {}

private:
    Outcome& outcome_;
    HANDLE done_;
    bool checkPattern_;
};

// Tells the benchmark when the manager has deleted the job.
class BenchJob : public CMyHttpDownload {
public:
    BenchJob(IHttpDownload* callback, HANDLE deleted) : CMyHttpDownload(callback), deleted_(deleted) {}
    ~BenchJob() override {
        thread.reset();
        SetEvent(deleted_);
    }

private:
    HANDLE deleted_;
};

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: download_bench URL [--socket]\n");
        return 2;
    }
    std::wstring url = argv[1];
    bool socket = argc > 2 && wcscmp(argv[2], L"--socket") == 0;

    PROCESS_MEMORY_COUNTERS base = {sizeof(base)};
    GetProcessMemoryInfo(GetCurrentProcess(), &base, sizeof(base));

    ScopedHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ScopedHandle deleted(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    Outcome outcome;
    BenchCallback callback(outcome, done.Get(), url.find(L"/bytes") != std::wstring::npos);
    auto* job = new BenchJob(&callback, deleted.Get());
    job->useSocketTransport = socket ? 1 : 0;

    LARGE_INTEGER frequency, start;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    DownloadManager().AddDownload(job, url);
    // The job is deleted after its completion; a transport that never reports ends with the deletion.
    HANDLE events[] = {done.Get(), deleted.Get()};
    DWORD woken = WaitForMultipleObjects(2, events, FALSE, 300000);
    if (woken != WAIT_OBJECT_0) {
        fprintf(stderr, "download_bench: no completion (%s)\n", woken == WAIT_OBJECT_0 + 1 ? "job ended" : "time-out");
        return 1;
    }
    WaitForSingleObject(deleted.Get(), 60000);

    PROCESS_MEMORY_COUNTERS peak = {sizeof(peak)};
    GetProcessMemoryInfo(GetCurrentProcess(), &peak, sizeof(peak));
    double seconds = static_cast<double>(outcome.end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
    printf("RESULT seconds=%.4f bytes=%zu status=%d failed=%d pattern=%s peak_working_set=%lu peak_pagefile=%lu "
           "base_working_set=%lu base_pagefile=%lu\n",
           seconds, outcome.bytes, outcome.status, outcome.failed ? 1 : 0, outcome.pattern,
           static_cast<unsigned long>(peak.PeakWorkingSetSize), static_cast<unsigned long>(peak.PeakPagefileUsage),
           static_cast<unsigned long>(base.WorkingSetSize), static_cast<unsigned long>(base.PagefileUsage));
    fflush(stdout);
    return outcome.failed ? 1 : 0;
}
