/*
 * Serves the portal page's window.external calls by turning each one into changes to the main
 * window's shared state and messages to that window. Each call first looks up a live main window.
 * Guarded calls then ask MayServe, which checks the current page address against the host list
 * built once in the constructor, checks the given addresses against the web-address rule, and logs
 * any refusal. Download requests go to the main window as heap-allocated ClientDownloadRequest
 * objects whose ownership passes with the message. Sending a message makes the main window act
 * inside the page's call; posting makes it act after the call returns.
 */
#include "web/PortalPageCalls.h"

#include <memory>

#include "app/Environment.h"
#include "app/Messages.h"
#include "app/PlatformAddresses.h"
#include "ui/MainWindowState.h"
#include "web/ClientDownloadRequest.h"
#include "web/PageBridgeRules.h"
#include "web/PlatformHostRules.h"
#include "web/PortalRules.h"

namespace {

// The page reads these return codes from OnPreloadClient and OnInstallClient; 0 also stands for a
// refusal.
constexpr int kPreloadRecorded = 2;
constexpr int kPreloadOnDisk = 1;
constexpr int kPreloadQueued = 0;
constexpr int kInstallStarted = 1;
constexpr int kInstallQueued = 2;

// The main window when it exists with a live window: the target of every call.
IMainWindow* LiveMainWindow() {
    IMainWindow* main = TheMainWindow();
    // IsWindow turns away a main window object whose window has already been destroyed.
    return main && IsWindow(main->Handle()) ? main : nullptr;
}

// Sends a request to the main window, which takes it over.
void SendRequest(IMainWindow& main, UINT message, std::unique_ptr<ClientDownloadRequest> request) {
    // The request is released before sending because the main window takes it over. SendMessageW
    // returns only after the main window has handled the message.
    SendMessageW(main.Handle(), message, reinterpret_cast<WPARAM>(request.release()), 0);
}

} // namespace

// The host list is read from the environment once, so a later change of the variable does not
// affect this object.
CPortalPageCalls::CPortalPageCalls() : platformHosts_(PlatformHosts(ReadEnvironmentText(kPlatformHostVariable))) {}

void CPortalPageCalls::Log(const std::wstring& line) { OutputDebugStringW((L"Morvane: " + line + L"\n").c_str()); }

bool CPortalPageCalls::MayServe(const wchar_t* operation, const std::vector<std::wstring_view>& givenAddresses) {
    std::wstring current = CurrentAddress();
    if (MayServePageRequest(current, platformHosts_, givenAddresses)) return true;
    // The log line names the operation, the page address and each given address, every address in
    // quotes.
    std::wstring line = std::wstring(L"refused the page call ") + operation + L" from \"" + current + L"\"";
    for (std::wstring_view address : givenAddresses) line += L" for \"" + std::wstring(address) + L"\"";
    Log(line);
    return false;
}

void CPortalPageCalls::OnShowBindBtn() {
    // These two calls write only the values 0 and 1 to bindDone.
    if (IMainWindow* main = LiveMainWindow()) main->State().bindDone = 0;
}

void CPortalPageCalls::OnApiSuccess() {
    if (IMainWindow* main = LiveMainWindow()) main->State().bindDone = 1;
}

// The second argument is ignored; only the first (the game address) and the third (the server
// name) are stored.
void CPortalPageCalls::OnOpenGameWindowNew(std::wstring first, std::wstring, std::wstring third) {
    IMainWindow* main = LiveMainWindow();
    if (!main) return;
    main->State().gameUrl = std::move(first);
    main->State().serverName = std::move(third);
    // The message is sent, not posted: both fields are set before the main window handles
    // WM_OPENGAME, and it does so inside the page's call.
    SendMessageW(main->Handle(), WM_OPENGAME, 0, 0);
}

void CPortalPageCalls::OnOpenGame(std::wstring parameter) {
    IMainWindow* main = LiveMainWindow();
    if (!main) return;
    // The parameter's first and third parts feed the same fields as OnOpenGameWindowNew's first
    // and third arguments.
    BarParts parts = SplitBar(parameter);
    main->State().gameUrl = std::move(parts.t0);
    main->State().serverName = std::move(parts.t2);
    SendMessageW(main->Handle(), WM_OPENGAME, 0, 0);
}

int CPortalPageCalls::OnPreloadClient(std::wstring parameter) {
    IMainWindow* main = LiveMainWindow();
    if (!main) return 0;
    BarParts parts = SplitBar(parameter); // id, name, address
    // Only the download address is checked. A refusal returns 0, the same code as a queued
    // download.
    if (!MayServe(L"PreloadClient", {parts.t2})) return 0;
    // The install record is checked first, by id, and then the file, by name; either one stops the
    // download.
    if (main->IsInstallRecorded(parts.t0)) return kPreloadRecorded;
    if (main->ClientExeExists(parts.t1)) return kPreloadOnDisk;
    auto request = std::make_unique<ClientDownloadRequest>();
    request->name = std::move(parts.t1);
    request->url = std::move(parts.t2);
    // Preload requests carry no id and installFlag 0; install requests carry the id and
    // installFlag 1.
    request->installFlag = 0;
    SendRequest(*main, WM_DOWNLOADCLIENT, std::move(request));
    return kPreloadQueued;
}

int CPortalPageCalls::OnInstallClient(std::wstring parameter) {
    IMainWindow* main = LiveMainWindow();
    if (!main) return 0;
    BarParts parts = SplitBar(parameter);
    if (!MayServe(L"InstallClient", {parts.t2})) return 0;
    auto request = std::make_unique<ClientDownloadRequest>();
    request->id = std::move(parts.t0);
    request->name = std::move(parts.t1);
    request->url = std::move(parts.t2);
    request->installFlag = 1;
    if (main->ClientExeExists(request->name)) {
        // Posted: the main window starts the program and closes itself, which must not happen
        // under the page's call.
        if (PostMessageW(main->Handle(), WM_CLIENTREADY, 0, reinterpret_cast<LPARAM>(request.get()))) {
            request.release();
        }
        return kInstallStarted;
    }
    SendRequest(*main, WM_DOWNLOADCLIENT, std::move(request));
    return kInstallQueued;
}

void CPortalPageCalls::OnAccountRegisterSuccess(std::wstring parameter) {
    IMainWindow* main = LiveMainWindow();
    // Only the first accepted call counts: once regDone is 1, every later call returns here.
    if (!main || main->State().regDone != 0) return;
    // Only "1" and "2" are accepted. Any other text leaves regDone at 0, so a later call can still
    // succeed.
    if (parameter != L"1" && parameter != L"2") return;
    main->State().regDone = 1;
    main->MarkRegistered();
}

void CPortalPageCalls::OnLastClientVersion(std::wstring parameter) {
    IMainWindow* main = LiveMainWindow();
    if (!main) return;
    // When no newer build is announced, MayServe is not asked and nothing is logged.
    std::optional<UpdateAnnouncement> update = NewerBuildAnnounced(parameter);
    if (!update || !MayServe(L"LastClientVersion", {update->url})) return;
    auto request = std::make_unique<ClientDownloadRequest>();
    // The version text travels in the request's name field.
    request->name = std::move(update->version);
    request->url = std::move(update->url);
    request->id = std::move(update->id);
    SendRequest(*main, WM_DOWNLOADUPDATE, std::move(request));
}

void CPortalPageCalls::OnShowIM(std::wstring parameter) {
    IMainWindow* main = LiveMainWindow();
    // The call gives no addresses, so only the page's own host is checked.
    if (!main || !MayServe(L"ShowIM", {})) return;
    main->State().imText = std::move(parameter);
    // The message is posted, so the main window reads imText after this call returns.
    PostMessageW(main->Handle(), WM_SHOWIM, 0, 0);
}
