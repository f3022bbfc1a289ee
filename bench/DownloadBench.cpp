// Downloads one URL through a real download job and reports its time and the process's peak memory.
//   download_bench.exe URL [--socket] [--save FOLDER]
// Prints one line: "RESULT seconds=S bytes=N status=C failed=F pattern=ok|bad|unchecked
// peak_working_set=B peak_pagefile=B base_working_set=B base_pagefile=B".
// The body is checked against the test server's /bytes pattern (byte i is i % 251). With --save the
// job's body is written to FOLDER\download.bin the way the client saves a downloaded program, and
// the time includes the writing.
//   download_bench.exe --floor http://127.0.0.1:PORT/PATH FILE
// The floor: one GET over a plain Winsock socket, each received block written straight to FILE.
// Prints "RESULT seconds=S bytes=N" (N counts the body only).
#include <winsock2.h>
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "net/MyHttpDownloadMgr.h"
#include "ui/DownloadedFile.h"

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
    BenchCallback(Outcome& outcome, HANDLE done, bool checkPattern, std::wstring saveFolder)
        : outcome_(outcome), done_(done), checkPattern_(checkPattern), saveFolder_(std::move(saveFolder)) {}

    std::wstring OnComplete(CMyHttpDownload* download, bool failed, HANDLE*) override {
        if (!failed && !saveFolder_.empty() &&
            !SaveDownloadedFile(saveFolder_, L"download.bin", download->body.Data(), download->body.Size())) {
            failed = true;
        }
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
    std::wstring saveFolder_;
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

// The floor Wine sets: a GET on a plain socket and a receive loop that writes what arrives.
int ReceiveFloor(const std::wstring& url, const std::wstring& path) {
    // http://HOST:PORT/PATH, nothing else.
    const std::wstring scheme = L"http://";
    size_t colon = url.find(L':', scheme.size()), slash = url.find(L'/', scheme.size());
    if (url.rfind(scheme, 0) != 0 || colon == std::wstring::npos || slash == std::wstring::npos || colon > slash) {
        fprintf(stderr, "download_bench: --floor wants http://HOST:PORT/PATH\n");
        return 2;
    }
    std::string hostA(url.begin() + scheme.size(), url.begin() + colon);
    unsigned port = static_cast<unsigned>(_wtoi(url.substr(colon + 1, slash - colon - 1).c_str()));
    std::string target(url.begin() + slash, url.end());
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return 1;
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(port));
    address.sin_addr.s_addr = inet_addr(hostA.c_str());
    ScopedFile file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (s == INVALID_SOCKET || !file || connect(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        if (s != INVALID_SOCKET) closesocket(s);
        WSACleanup();
        return 1;
    }
    char request[1200];
    int length = snprintf(request, sizeof(request), "GET %s HTTP/1.0\r\nHost: %s:%u\r\n\r\n", target.c_str(),
                          hostA.c_str(), port);
    send(s, request, length, 0);
    static char buffer[1 << 20]; // as large as the job's reads, so that the loop is not held back by small ones
    std::string head;
    size_t body = 0;
    bool inBody = false;
    for (int got; (got = recv(s, buffer, sizeof(buffer), 0)) > 0;) {
        const char* from = buffer;
        int count = got;
        if (!inBody) {
            head.append(buffer, got);
            size_t end = head.find("\r\n\r\n");
            if (end == std::string::npos) continue;
            inBody = true;
            size_t bodyInHead = head.size() - (end + 4);
            from = buffer + (got - bodyInHead);
            count = static_cast<int>(bodyInHead);
        }
        DWORD written = 0;
        if (count > 0) WriteFile(file.Get(), from, static_cast<DWORD>(count), &written, nullptr);
        body += written;
    }
    file.Reset();
    QueryPerformanceCounter(&end);
    closesocket(s);
    WSACleanup();
    printf("RESULT seconds=%.4f bytes=%zu\n", double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart), body);
    fflush(stdout);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 4 && wcscmp(argv[1], L"--floor") == 0) return ReceiveFloor(argv[2], argv[3]);
    if (argc < 2) {
        fprintf(stderr, "usage: download_bench URL [--socket] [--save FOLDER] | --floor URL FILE\n");
        return 2;
    }
    std::wstring url = argv[1];
    bool socket = false;
    std::wstring saveFolder;
    for (int i = 2; i < argc; ++i) {
        if (wcscmp(argv[i], L"--socket") == 0) socket = true;
        else if (wcscmp(argv[i], L"--save") == 0 && i + 1 < argc) saveFolder = argv[++i];
    }
    if (!saveFolder.empty() && saveFolder.back() != L'\\') saveFolder += L'\\';

    PROCESS_MEMORY_COUNTERS base = {sizeof(base)};
    GetProcessMemoryInfo(GetCurrentProcess(), &base, sizeof(base));

    ScopedHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ScopedHandle deleted(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    Outcome outcome;
    BenchCallback callback(outcome, done.Get(), url.find(L"/bytes") != std::wstring::npos, saveFolder);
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
