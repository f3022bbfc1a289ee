#include "net/MyHttpDownloadMgr.h"

#include <algorithm>

namespace {

unsigned RunDownload(void* download) {
    DownloadThread(static_cast<CMyHttpDownload*>(download));
    return 0;
}

} // namespace

CMyHttpDownloadMgr& DownloadManager() { return CSingleton<CMyHttpDownloadMgr>::Instance(); }

CMyHttpDownloadMgr::~CMyHttpDownloadMgr() {
    // Before the members go: the worker calls ProcessTask.
    StopWorker();
}

void CMyHttpDownloadMgr::AddDownload(CMyHttpDownload* download, const std::wstring& url) {
    if (!download) return;
    {
        CriticalSectionLock lock(lock_);
        if (std::find(active_.begin(), active_.end(), download) != active_.end()) return;
        download->url = url;
        download->postData.clear();
        download->manager_ = this;
        // Listed before its thread runs, so that the thread can hand it back at once.
        active_.push_back(download);
    }
    if (download->thread) return;
    auto* holder = new CThreadHolder(download, &RunDownload);
    // Held by the job before the thread runs: whoever deletes the job waits for the thread.
    download->thread.reset(holder);
    // From here on the job may already be finished and deleted: touch neither it nor the holder.
    holder->Start();
}

void CMyHttpDownloadMgr::ReleaseDownload(CMyHttpDownload* download) {
    {
        CriticalSectionLock lock(lock_);
        auto found = std::find(active_.begin(), active_.end(), download);
        if (found == active_.end()) return;
        download->callback = nullptr;
        active_.erase(found);
        SetEvent(download->cancelEvent.Get());
        finished_.push_back(download);
    }
    EnsureWorker();
    SignalTask();
}

void CMyHttpDownloadMgr::ProcessTask() {
    CMyHttpDownload* download = nullptr;
    {
        CriticalSectionLock lock(lock_);
        if (!finished_.empty()) {
            download = finished_.front();
            finished_.pop_front();
        }
    }
    // Waits for the job's thread; never under the lock, which that thread needs to hand the job back.
    delete download;
    CriticalSectionLock lock(lock_);
    if (!finished_.empty()) {
        SignalTask();
    } else {
        EndWorker();
    }
}

size_t CMyHttpDownloadMgr::ActiveCount() {
    CriticalSectionLock lock(lock_);
    return active_.size();
}

size_t CMyHttpDownloadMgr::FinishedCount() {
    CriticalSectionLock lock(lock_);
    return finished_.size();
}
