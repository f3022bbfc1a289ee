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

    // At process exit: stops the worker; jobs still active or queued are left alone, and jobs that
    // end from now on are queued but no longer deleted.
    void Shutdown() { CloseWorker(); }

    // For tests and diagnostics.
    size_t ActiveCount();
    size_t FinishedCount();

private:
    CriticalSection lock_;
    std::vector<CMyHttpDownload*> active_;   // in start order
    std::deque<CMyHttpDownload*> finished_;  // first in, first deleted
};

// The one instance of a class, built on first use and shut down at process exit. Its memory is
// never freed: a download thread still running while the process exits may hand its job back
// after the shut-down, and must find a manager, not the remains of one.
template <typename T>
class CSingleton : public T {
public:
    static CSingleton& Instance() {
        static struct Owner {
            CSingleton* instance = new CSingleton;
            ~Owner() { instance->Shutdown(); }
        } owner;
        return *owner.instance;
    }

private:
    CSingleton() = default;
};

// The process's download manager.
CMyHttpDownloadMgr& DownloadManager();
