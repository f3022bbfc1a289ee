#include "net/MyHttpDownload.h"

#include "net/MyHttpDownloadMgr.h"
#include "net/SocketTransport.h"
#include "net/WinInetTransport.h"

CMyHttpDownload::CMyHttpDownload(IHttpDownload* callback)
    : cancelEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr)), callback(callback) {}

CMyHttpDownload::~CMyHttpDownload() {
    // The holder waits for the thread: the thread may still be leaving after handing the job back.
    thread.reset();
}

bool DownloadThread(CMyHttpDownload* download) {
    // Copies: the transports rewrite the job's URL and post data at every cycle.
    std::wstring url = download->url;
    std::wstring postData = download->postData;
    bool succeeded = download->useSocketTransport ? connectAndSendData(download, url, postData)
                                                  : WinInetTransfer(download, url, postData);
    if (download->autoRelease) {
        CMyHttpDownloadMgr* manager = download->manager_ ? download->manager_ : &DownloadManager();
        manager->ReleaseDownload(download);
    }
    return succeeded;
}
