#pragma once
// The main window's client downloads: other client programs of the platform that a page asks for,
// newer builds of this client, and the list of started clients in "data.dat". The main window
// forwards its download messages here with their parameters and calls Shutdown when it is
// destroyed; completions reach it only as messages posted to its handle.
#include <windows.h>

#include <memory>
#include <string>

#include "net/MyHttpDownloadMgr.h"
#include "web/ClientDownloadRequest.h"

class CClientDownloadListener;

class CClientDownloads {
public:
    // window receives WM_CLIENTREADY, WM_UPDATEREADY and WM_CLOSE; programFolder ends with a
    // backslash; iniPath is "static.ini" (empty: updates are never recorded); dataDatPath is
    // "data.dat" (empty: nothing is recorded).
    CClientDownloads(HWND window, std::wstring programFolder, std::wstring iniPath, std::wstring dataDatPath,
                     CMyHttpDownloadMgr& manager = DownloadManager());
    ~CClientDownloads();
    CClientDownloads(const CClientDownloads&) = delete;
    CClientDownloads& operator=(const CClientDownloads&) = delete;

    // Each takes over the request its message carries and frees it.
    // WM_DOWNLOADCLIENT: queues the download of a client that is not on disk and not being fetched.
    void OnDownloadClient(WPARAM wParam);
    // WM_CLIENTREADY: starts the client when it is on disk, records its id and closes the window
    // (sent WM_CLOSE, the last thing it does).
    void OnClientReady(WPARAM wParam, LPARAM lParam);
    // WM_DOWNLOADUPDATE: queues the download of a newer build unless one is on disk or on its way.
    void OnDownloadUpdate(WPARAM wParam);
    // WM_UPDATEREADY: records the build this request saved for the next start.
    void OnUpdateReady(WPARAM wParam, LPARAM lParam);

    // Whether program folder + name + ".exe" exists (false for a name a page may not choose).
    bool ClientExeExists(const std::wstring& name) const;

    bool IsInstallRecorded(const std::wstring& key);
    void RecordInstall(const std::wstring& key);
    void MarkRegistered();

    // For WM_DESTROY: cancels the running downloads, posts nothing more and frees the requests of
    // completion messages still queued for the window. Call it on the window's thread.
    void Shutdown();

    // Downloads started and not yet deleted (tests and diagnostics).
    size_t JobCount() const;

private:
    void Queue(std::unique_ptr<ClientDownloadRequest> request, int kind, const std::wstring& fileName);
    void FreeQueuedRequests(UINT message);

    HWND window_;
    std::wstring programFolder_;
    std::wstring iniPath_;
    std::wstring dataDatPath_;
    CMyHttpDownloadMgr& manager_;
    std::shared_ptr<CClientDownloadListener> listener_;
    bool shutDown_ = false;
};
