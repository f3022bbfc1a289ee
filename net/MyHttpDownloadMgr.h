#pragma once
// Starts download jobs, keeps the running ones, and deletes finished ones on a worker thread: a
// job's own thread cannot wait for itself to end.
#include <deque>
#include <string>
#include <vector>

#include "framework/CriticalSection.h"
#include "net/MyHttpDownload.h"
#include "net/TaskList.h"

class CMyHttpDownloadMgr : public CTaskList {
public:
    CMyHttpDownloadMgr() = default;
    // Stops the worker; jobs still active or queued are left alone.
    ~CMyHttpDownloadMgr() override;

    // Starts the job on its own thread with the URL, unless it is already active. The job belongs
    // to the manager from now on until it is deleted.
    void AddDownload(CMyHttpDownload* download, const std::wstring& url);
    // Cancels an active job and queues it for deletion; a job that is not active is left alone.
    void ReleaseDownload(CMyHttpDownload* download);

    void ProcessTask() override;

    // For tests and diagnostics.
    size_t ActiveCount();
    size_t FinishedCount();

private:
    CriticalSection lock_;
    std::vector<CMyHttpDownload*> active_;   // in start order
    std::deque<CMyHttpDownload*> finished_;  // first in, first deleted
};

// The one instance of a class, built on first use and destroyed at process exit.
template <typename T>
class CSingleton : public T {
public:
    static CSingleton& Instance() {
        static CSingleton instance;
        return instance;
    }

private:
    CSingleton() = default;
};

// The process's download manager.
CMyHttpDownloadMgr& DownloadManager();
