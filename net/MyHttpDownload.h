#pragma once
// A download job: one or more HTTP request cycles on a thread of its own, reported to a callback.
#include <windows.h>

#include <atomic>
#include <memory>
#include <string>

#include "framework/Handles.h"
#include "net/Buffer.h"
#include "net/ThreadHolder.h"

class CMyHttpDownload;
class CMyHttpDownloadMgr;

constexpr size_t kMaxDownloadBody = 512u * 1024 * 1024;
constexpr DWORD kDownloadStallMs = 60000;

// Receives the end of each request cycle of a job, on the job's thread.
class IHttpDownload {
public:
    // failed is false only for a status of 200 (and, on the socket transport, a complete body).
    // A non-empty result is the next URL the same job fetches; an empty result ends the job.
    // cancelEvent is the job's cancel event.
    virtual std::wstring OnComplete(CMyHttpDownload* download, bool failed, HANDLE* cancelEvent) = 0;
    // Called by the socket transport after each block it reads, with 0 and 0.0.
    virtual void OnProgress(CMyHttpDownload* download, int count, double fraction) = 0;

protected:
    ~IHttpDownload() = default;
};

class CMyHttpDownload {
public:
    // callback may be null: the job then runs one cycle and reports to nobody.
    explicit CMyHttpDownload(IHttpDownload* callback);
    // Waits for the job's thread to end.
    virtual ~CMyHttpDownload();
    CMyHttpDownload(const CMyHttpDownload&) = delete;
    CMyHttpDownload& operator=(const CMyHttpDownload&) = delete;

    bool IsCancelled() const { return WaitForSingleObject(cancelEvent.Get(), 0) == WAIT_OBJECT_0; }

    int useSocketTransport = 0;  // nonzero: plain sockets instead of WinInet
    int postEncoding = 0;        // request body: 0 ANSI code page, 1 UTF-8, other values no body
    ScopedHandle cancelEvent;    // manual reset; signalled means stop
    // Cleared by the manager when it releases the job, possibly while the job's thread runs.
    std::atomic<IHttpDownload*> callback;
    std::wstring url;            // URL of the current request cycle
    std::wstring postData;       // request body of the current cycle
    int forcePost = 0;           // nonzero: POST even with an empty body (WinInet)
    std::unique_ptr<CThreadHolder> thread;
    CBuffer body;                // reply body
    CBuffer raw;                 // every byte of the socket reply (socket transport)
    int autoRelease = 1;         // nonzero: the job hands itself to its manager when its thread ends
    int taskKind = 0;            // the owner's tag
    int statusCode = -1;         // HTTP status of the last cycle
    // Bounds of each cycle: a reply longer than maxBodySize fails it (on WinInet also when only
    // announced), and on WinInet no wait for the connection or the next bytes lasts longer than
    // stallTimeoutMs. Far above any real download: they only stop a broken or hostile server.
    size_t maxBodySize = kMaxDownloadBody;
    DWORD stallTimeoutMs = kDownloadStallMs;
    std::wstring saveFolder;     // where the callback saves the body
    std::wstring fileName;       // the name it saves it under
    std::wstring referer;        // Referer header (WinInet) when not empty
    void* ownerContext = nullptr;

private:
    friend class CMyHttpDownloadMgr;
    friend bool DownloadThread(CMyHttpDownload* download);
    // The manager that started the job and takes it back when its thread ends.
    CMyHttpDownloadMgr* manager_ = nullptr;
};

// The job's thread routine: runs the job's transport, then hands the job back to its manager when
// autoRelease is set. Returns the transport's result.
bool DownloadThread(CMyHttpDownload* download);
