/*
 * Binds a download job to its request and listener. The base download reports through the
 * listener's raw pointer, while the shared pointer held here keeps that listener alive.
 * Registering in the constructor and unregistering in the destructor keep the listener's job list
 * in step with the live jobs.
 */
#include "ui/ClientDownloadJob.h"

#include "ui/ClientDownloadListener.h"

CClientDownloadJob::CClientDownloadJob(std::shared_ptr<CClientDownloadListener> listener,
                                       std::unique_ptr<ClientDownloadRequest> request, ClientDownloadKind kind,
                                       const std::wstring& folder, const std::wstring& fileName)
    : CMyHttpDownload(listener.get()), listener_(std::move(listener)), request_(std::move(request)) {
    taskKind = kind;
    saveFolder = folder;
    this->fileName = fileName;
    ownerContext = request_.get();
    listener_->Register(this);
}

CClientDownloadJob::~CClientDownloadJob() {
    // The thread goes before the job leaves the listener's list, so the listener can still find
    // this job while a completion may run.
    thread.reset();
    listener_->Unregister(this);
}

std::unique_ptr<ClientDownloadRequest> CClientDownloadJob::TakeRequest() {
    // Cleared with the hand-off, so ownerContext never points at a request the job no longer owns.
    ownerContext = nullptr;
    return std::move(request_);
}
