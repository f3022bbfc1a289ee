#pragma once
// A download job of the client downloads: owns the page's request while it travels with the job,
// and keeps the listener it reports to alive until the job itself is gone.
#include <memory>
#include <string>

#include "net/MyHttpDownload.h"
#include "web/ClientDownloadRequest.h"

class CClientDownloadListener;

// Job kinds: a client fetched only, a client fetched and then started, a newer build of this client.
enum ClientDownloadKind : int {
    kPreloadClient = 1,
    kInstallClient = 2,
    kUpdateBuild = 3,
};

class CClientDownloadJob : public CMyHttpDownload {
public:
    // Saves into folder under fileName; ownerContext points to the request while the job holds it.
    CClientDownloadJob(std::shared_ptr<CClientDownloadListener> listener, std::unique_ptr<ClientDownloadRequest> request,
                       ClientDownloadKind kind, const std::wstring& folder, const std::wstring& fileName);
    // Waits for the job's thread first: it may still be reporting to the listener.
    ~CClientDownloadJob() override;

    // The request, handed on with the completion message (then null here); freed with the job when
    // it was never handed on.
    std::unique_ptr<ClientDownloadRequest> TakeRequest();

private:
    std::shared_ptr<CClientDownloadListener> listener_;
    std::unique_ptr<ClientDownloadRequest> request_;
};
