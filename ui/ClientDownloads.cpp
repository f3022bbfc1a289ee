#include "ui/ClientDownloads.h"

#include <shellapi.h>

#include "app/ConfigKeys.h"
#include "app/Messages.h"
#include "app/ProfileFile.h"
#include "install/ShellPaths.h"
#include "ui/AccountFile.h"
#include "ui/ClientDownloadJob.h"
#include "ui/ClientDownloadListener.h"
#include "ui/DownloadRules.h"
#include "ui/InstallRecords.h"

namespace {

constexpr wchar_t kUpdateFileName[] = L"update.exe";

std::unique_ptr<ClientDownloadRequest> AdoptRequest(UINT_PTR pointer) {
    return std::unique_ptr<ClientDownloadRequest>(reinterpret_cast<ClientDownloadRequest*>(pointer));
}

void LogRefusedName(const std::wstring& name) {
    std::wstring line = L"Morvane: a page asked for a program under a name it may not use: \"" + name + L"\"\n";
    OutputDebugStringW(line.c_str());
}

} // namespace

CClientDownloads::CClientDownloads(HWND window, std::wstring programFolder, std::wstring iniPath,
                                   std::wstring dataDatPath, CMyHttpDownloadMgr& manager)
    : window_(window),
      programFolder_(std::move(programFolder)),
      iniPath_(std::move(iniPath)),
      dataDatPath_(std::move(dataDatPath)),
      manager_(manager),
      listener_(std::make_shared<CClientDownloadListener>(window, manager)) {}

CClientDownloads::~CClientDownloads() {
    // The listener outlives this object while its jobs run; it must not post for a window that
    // forgot to shut the downloads down.
    if (!shutDown_) listener_->Close();
}

void CClientDownloads::OnDownloadClient(WPARAM wParam) {
    std::unique_ptr<ClientDownloadRequest> request = AdoptRequest(wParam);
    if (shutDown_ || !request || request->url.empty()) return;
    if (!IsAllowedDownloadName(request->name)) {
        LogRefusedName(request->name);
        return;
    }
    std::wstring fileName = request->name + L".exe";
    if (PathExists(programFolder_ + fileName) || listener_->IsDownloading(fileName)) return;
    int kind = request->installFlag ? kInstallClient : kPreloadClient;
    Queue(std::move(request), kind, fileName);
}

void CClientDownloads::OnClientReady(WPARAM, LPARAM lParam) {
    std::unique_ptr<ClientDownloadRequest> request = AdoptRequest(lParam);
    if (!request) return;
    if (!IsAllowedDownloadName(request->name)) {
        LogRefusedName(request->name);
        return;
    }
    // A failed download still records the id and closes: the pages rely on it.
    std::wstring path = programFolder_ + request->name + L".exe";
    if (PathExists(path)) ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, nullptr, SW_SHOW);
    RecordInstall(request->id);
    // Closing may destroy the window and with it this object: nothing of it is used afterwards.
    SendMessageW(window_, WM_CLOSE, 0, 0);
}

void CClientDownloads::OnDownloadUpdate(WPARAM wParam) {
    std::unique_ptr<ClientDownloadRequest> request = AdoptRequest(wParam);
    if (shutDown_ || !request || request->url.empty()) return;
    // Every portal load announces the build again: one download at a time.
    if (PathExists(programFolder_ + kUpdateFileName) || listener_->IsDownloading(kUpdateFileName)) return;
    Queue(std::move(request), kUpdateBuild, kUpdateFileName);
}

void CClientDownloads::OnUpdateReady(WPARAM wParam, LPARAM lParam) {
    std::unique_ptr<ClientDownloadRequest> request = AdoptRequest(lParam);
    // Only a file this request saved counts: a failed download must not adopt whatever lies there.
    if (!request || wParam == 0 || iniPath_.empty()) return;
    if (!PathExists(programFolder_ + kUpdateFileName)) return;
    WriteProfileText(iniPath_, staticini::kSection, staticini::kUname.name, kUpdateFileName);
    WriteProfileText(iniPath_, staticini::kSection, staticini::kUversion.name, UpdateVersionText(request->name));
}

bool CClientDownloads::ClientExeExists(const std::wstring& name) const {
    return IsAllowedDownloadName(name) && PathExists(programFolder_ + name + L".exe");
}

bool CClientDownloads::IsInstallRecorded(const std::wstring& key) {
    CAccountFile account(dataDatPath_);
    return ::IsInstallRecorded(account, key);
}

void CClientDownloads::RecordInstall(const std::wstring& key) {
    CAccountFile account(dataDatPath_);
    ::RecordInstall(account, key);
}

void CClientDownloads::MarkRegistered() {
    CAccountFile account(dataDatPath_);
    ::MarkRegistered(account);
}

void CClientDownloads::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    listener_->Close();
    FreeQueuedRequests(WM_CLIENTREADY);
    FreeQueuedRequests(WM_UPDATEREADY);
}

size_t CClientDownloads::JobCount() const {
    return listener_->JobCount();
}

void CClientDownloads::Queue(std::unique_ptr<ClientDownloadRequest> request, int kind, const std::wstring& fileName) {
    std::wstring url = request->url;
    auto* job = new CClientDownloadJob(listener_, std::move(request), static_cast<ClientDownloadKind>(kind),
                                       programFolder_, fileName);
    // The manager owns the job from here on; it may be finished and deleted before this returns.
    manager_.AddDownload(job, url);
}

void CClientDownloads::FreeQueuedRequests(UINT message) {
    if (!window_) return;
    MSG queued;
    while (PeekMessageW(&queued, window_, message, message, PM_REMOVE | PM_NOYIELD)) {
        AdoptRequest(static_cast<UINT_PTR>(queued.lParam));
    }
}
