#pragma once
// The completion side of the client downloads: runs on the download threads, saves what a job
// fetched and tells the main window by posting to its handle. It never touches a window object,
// and it lives as long as any of its jobs, so a job that ends after the main window is gone
// reports to a live listener that has been closed.
#include <windows.h>

#include <string>
#include <vector>

#include "framework/CriticalSection.h"
#include "net/MyHttpDownload.h"
#include "net/MyHttpDownloadMgr.h"

class CClientDownloadJob;

class CClientDownloadListener : public IHttpDownload {
public:
    CClientDownloadListener(HWND window, CMyHttpDownloadMgr& manager) : window_(window), manager_(manager) {}

    // By the job's kind: a preload saves the body; an install saves it and posts WM_CLIENTREADY; an
    // update saves it only when it is a complete 32-bit Windows executable and posts
    // WM_UPDATEREADY. wParam is 1 when this job's file was saved, lParam the job's request. The whole
    // call holds completionLock. Always the empty text: a job fetches one URL.
    std::wstring OnComplete(CMyHttpDownload* download, bool failed, HANDLE* cancelEvent) override;
    void OnProgress(CMyHttpDownload*, int, double) override {}

    // From now on completions save and post nothing, and the jobs still running are cancelled.
    // Returns without waiting for them.
    void Close();

    // Whether one of the listener's jobs saves under this file name (case does not matter).
    bool IsDownloading(const std::wstring& fileName);
    size_t JobCount();

    // Called by the jobs as they are made and deleted.
    void Register(CClientDownloadJob* job);
    void Unregister(CClientDownloadJob* job);

private:
    void Post(UINT message, bool written, CClientDownloadJob& job);

    CriticalSection completionLock;
    CriticalSection jobsLock_;
    HWND window_;
    CMyHttpDownloadMgr& manager_;
    bool closed_ = false;                     // under completionLock
    std::vector<CClientDownloadJob*> jobs_;   // under jobsLock_
};
