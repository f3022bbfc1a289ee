/*
 * The client's main window: a borderless layered window drawn from a skin, which owns the tray
 * icon, the boss key, the settings of "static.ini", two one-shot start-up timers and the client
 * downloads, and keeps the portal pop-up over its browser area. Every message enters through
 * WindowProc under a Busy guard, so the object is deleted only once the outermost handler has
 * returned after the window is gone. OnCreate sets everything up in order. OnClose either hides to
 * the tray or tears everything down and destroys the window. Other windows reach it through the
 * published IMainWindow pointer.
 */
#include "ui/MainWnd.h"

#include <shellapi.h>

#include "app/ConfigFiles.h"
#include "app/ConfigKeys.h"
#include "app/Environment.h"
#include "app/Messages.h"
#include "app/PlatformAddresses.h"
#include "app/ProfileFile.h"
#include "game/CacheCleaner.h"
#include "game/GameLauncher.h"
#include "game/PluginFiles.h"
#include "game/ViduzGame.h"
#include "install/Shortcuts.h"
#include "stats/NewUserActionStat.h"
#include "stats/StatisticsPing.h"
#include "ui/BossKeyRegistration.h"
#include "ui/ClientDownloads.h"
#include "ui/HotKeyRules.h"
#include "ui/MainWndRules.h"
#include "ui/MainWndSystem.h"
#include "ui/SettingsLauncher.h"
#include "ui/SkinMouse.h"
#include "ui/TrayIcon.h"
#include "web/WebDlg.h"

namespace {

constexpr wchar_t kClassName[] = L"MorvaneMainWnd";
constexpr UINT_PTR kTimerNetCheck = 1103;
constexpr UINT_PTR kTimerStartPing = 1105;
// Posted to itself once an activation is over: the portal pop-up goes back on top.
constexpr UINT kRaisePortalMessage = WM_APP + 1;
constexpr wchar_t kStartPingDelayVariable[] = L"MORVANE_TEST_STARTPING_MS";

// The four link buttons' addresses, in button order from kMainHomeButton.
constexpr PlatformAddress kLinkAddresses[] = {PlatformAddress::GameHomePage, PlatformAddress::PaymentPage,
                                              PlatformAddress::CustomerServicePage, PlatformAddress::ForumPage};

} // namespace

// Counts the handlers running on this object. PostNcDestroy only sets windowGone_ while one runs,
// and the last guard to leave deletes the object. Without it, a handler that sends WM_CLOSE would
// go on running on freed memory.
class CMainWnd::Busy {
public:
    explicit Busy(CMainWnd& window) : window_(window) { ++window_.busyDepth_; }
    ~Busy() {
        if (--window_.busyDepth_ == 0 && window_.windowGone_) delete &window_;
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    CMainWnd& window_;
};

// Modes other than 0 and 1 make the portal in OnCreate; mode 1 makes it at the first
// WM_SHOWWINDOW.
CMainWnd::CMainWnd(int startMode, MainWndSeams seams)
    : startMode_(startMode), seams_(std::move(seams)), portalCreatedEarly_(startMode != 0 && startMode != 1) {
    // Mode 0 makes no window, so the object has no handle.
    if (startMode_ == 0) return;
    skin_.frameObserver = seams_.frameObserver;
    actionStats_ = std::make_unique<CNewUserActionStat>();
    RegisterWindowClass(kClassName, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
                        reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)), nullptr);
    // A window that fails during creation must not delete the object under construction.
    ++busyDepth_;
    CreateEx(0, kClassName, L"RideRuz",
             WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, RECT{},
             nullptr);
    // If creation failed, PostNcDestroy has only set windowGone_; CreateMainWindow sees no handle
    // and deletes the object.
    --busyDepth_;
}

// Clears the published pointer only when it still names this object, so no other window keeps a
// pointer to freed memory.
CMainWnd::~CMainWnd() {
    if (TheMainWindow() == this) PublishMainWindow(nullptr);
}

// The window's last message: the object deletes itself now only when no handler is on the stack;
// otherwise the outermost Busy deletes it.
void CMainWnd::PostNcDestroy() {
    if (TheMainWindow() == this) PublishMainWindow(nullptr);
    windowGone_ = true;
    if (busyDepth_ == 0) delete this;
}

LRESULT CMainWnd::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
    Busy busy(*this);
    return Dispatch(message, wparam, lparam);
}

// After a handler that can destroy the window, nothing touches it again: m_hWnd is then null.
LRESULT CMainWnd::Dispatch(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_CREATE:
        // The base handling runs first; its -1 aborts creation before any setup.
        if (Default(message, wparam, lparam) == -1) return -1;
        return OnCreate();
    // The look comes from UpdateLayeredWindow, so painting only validates the region; otherwise
    // WM_PAINT would keep arriving.
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(m_hWnd, &paint);
        EndPaint(m_hWnd, &paint);
        return 0;
    }
    case WM_MOUSEMOVE:
        OnMouseMove(lparam);
        break;
    case WM_LBUTTONDOWN:
        // A press outside every button drags the window; a press on a button is acted on at
        // button-up.
        if (ButtonAt(kMainButtonRects, MousePoint(lparam).x, MousePoint(lparam).y) == kNoButton) {
            DragWindow(m_hWnd);
            return 0;
        }
        break;
    case WM_LBUTTONUP:
        OnLButtonUp(lparam);
        // The button's action may have destroyed the window, and then Default must not run on it.
        if (!m_hWnd) return 0;
        break;
    case WM_TIMER:
        OnTimer(wparam);
        return 0;
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_MOVE: {
        // Default runs first, so the window rectangle read by PlacePortalWindow is already the new
        // one.
        LRESULT result = Default(message, wparam, lparam);
        PlacePortalWindow();
        return result;
    }
    case WM_SHOWWINDOW:
        OnShowWindow(wparam != 0);
        break;
    case WM_ACTIVATE:
        // Wine's X driver raises an activated window over the pop-ups it owns on screen.
        if (LOWORD(wparam) != WA_INACTIVE) ::PostMessageW(m_hWnd, kRaisePortalMessage, 0, 0);
        break;
    case kRaisePortalMessage:
        RaisePortalWindow();
        return 0;
    case WM_COMMAND:
        OnCommand(LOWORD(wparam));
        return 0;
    case WM_HOTKEY:
        // Only the boss key's id is handled; any other hot-key id goes to Default.
        if (wparam == static_cast<WPARAM>(kBossKeyId)) {
            ToggleVisible();
            return 0;
        }
        break;
    case WM_TRAYNOTIFY:
        OnTrayNotify(lparam);
        return 0;
    case WM_OPENGAME:
        OnOpenGame();
        return 0;
    case WM_BACKTOPORTAL:
        OnBackToPortal();
        return 0;
    case WM_SHOWIM:
        // The page's last request, for the game window when there is one.
        if (!state_.imText.empty() && TheGameWindow()) TheGameWindow()->SetUpCustomerService(state_.imText);
        return 0;
    case WM_DOWNLOADCLIENT:
        if (downloads_) downloads_->OnDownloadClient(wparam);
        return 0;
    case WM_CLIENTREADY:
        // Ends with WM_CLOSE, which may destroy the window.
        if (downloads_) downloads_->OnClientReady(wparam, lparam);
        return 0;
    case WM_DOWNLOADUPDATE:
        if (downloads_) downloads_->OnDownloadUpdate(wparam);
        return 0;
    case WM_UPDATEREADY:
        if (downloads_) downloads_->OnUpdateReady(wparam, lparam);
        return 0;
    case WM_DESTROY:
        KillTimer(m_hWnd, kTimerNetCheck);
        KillTimer(m_hWnd, kTimerStartPing);
        // Runs while the handle still exists, so completion messages still queued for it can be
        // freed.
        if (downloads_) downloads_->Shutdown();
        if (TheMainWindow() == this) PublishMainWindow(nullptr);
        break;
    default:
        // A failed registration gives 0, which must not be mistaken for a message numbered 0.
        if (message == TaskbarCreatedMessage() && message != 0) {
            // The shell restarted and forgot every icon.
            TrayIcon(m_hWnd, icon_, NIM_ADD);
            return 0;
        }
        break;
    }
    return Default(message, wparam, lparam);
}

int CMainWnd::OnCreate() {
    wchar_t path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A length of MAX_PATH means the path was cut off, so it is left empty; rfind then gives npos,
    // npos + 1 wraps to 0, and the folder is empty as well.
    exePath_.assign(path, length < MAX_PATH ? length : 0);
    state_.programFolder = seams_.programFolder.empty() ? exePath_.substr(0, exePath_.rfind(L'\\') + 1)
                                                        : seams_.programFolder;

    icon_ = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(5));
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));

    // Without its background the window has no size and no look: it is not made.
    if (!skin_.Load()) return -1;
    Point origin = CentredOrigin(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), skin_.Width(),
                                 skin_.Height());
    SetWindowPos(m_hWnd, nullptr, origin.x, origin.y, skin_.Width(), skin_.Height(), 0);
    // Published only after the skin loaded and the window was sized, so a creation that fails
    // never publishes itself.
    PublishMainWindow(this);
    SetWindowTextW(m_hWnd, L"kivMorvane");
    networkAlive_ = QueryNetwork();
    UpdateSkin();
    EnableDebugPrivilege();
    state_.iniPath = state_.programFolder + staticini::kFileName;
    ReadSettings();
    // Must follow the iniPath assignment above, because the downloads keep their own copy of the
    // path.
    downloads_ = std::make_unique<CClientDownloads>(m_hWnd, state_.programFolder, state_.iniPath, DataDatPath());
    TrayIcon(m_hWnd, icon_, NIM_ADD);
    RegisterBossKey(m_hWnd, state_.hotKey); // a key taken by another program is reported only when the user sets it
    EnsurePluginFiles(state_.programFolder);
    if (networkAlive_ && portalCreatedEarly_) CreatePortalWindow();
    // Each timer fires once: OnTimer kills it at its first tick.
    SetTimer(m_hWnd, kTimerStartPing, StartPingDelay(ReadEnvironmentText(kStartPingDelayVariable)), nullptr);
    SetTimer(m_hWnd, kTimerNetCheck, kNetCheckDelayMs, nullptr);
    return 0;
}

void CMainWnd::UpdateSkin() { skin_.Update(m_hWnd, hover_); }

bool CMainWnd::QueryNetwork() { return seams_.networkAlive ? seams_.networkAlive() : QueryNetworkAlive(); }

void CMainWnd::OnMouseMove(LPARAM lparam) {
    POINT point = MousePoint(lparam);
    MainHover change = MainHoverAt(hover_, point.x, point.y);
    hover_ = change.hover;
    // Each Update redraws the whole frame, so it runs only when the hover state changed.
    if (change.redraw) UpdateSkin();
    if (change.handCursor) SetCursor(LoadCursorW(nullptr, IDC_HAND));
}

void CMainWnd::OnLButtonUp(LPARAM lparam) {
    POINT point = MousePoint(lparam);
    int button = MainClickAt(hover_, point.x, point.y);
    if (button == kNoButton) return;
    // The button's hover cell is cleared and drawn before its action, so a message box or a
    // closing window never shows it still lit.
    hover_ &= ~HoverBit(button);
    UpdateSkin();
    switch (button) {
    case kMainCloseButton:
        if (ConfirmExit()) SendMessage(WM_CLOSE);
        break;
    case kMainMinimizeButton:
        SendMessage(WM_SYSCOMMAND, SC_MINIMIZE);
        break;
    case kMainHomeButton:
    case kMainPayButton:
    case kMainServiceButton:
    case kMainForumButton:
        // Indexed by the offset from kMainHomeButton, so the four link buttons must stay
        // consecutive in the order of kLinkAddresses.
        ShellExecuteW(nullptr, L"open", GetPlatformAddress(kLinkAddresses[button - kMainHomeButton]).c_str(), nullptr,
                      nullptr, SW_SHOW);
        break;
    }
}

bool CMainWnd::ConfirmExit() {
    // A second close click or Alt+F4 while the question is open would stack a second box.
    if (exitQuestionOpen_) return false;
    // Cleared again once the box returns, so the next close asks again.
    exitQuestionOpen_ = true;
    bool ok = seams_.askExit ? seams_.askExit()
                             : MessageBoxW(nullptr, L"确定要退出吗？", L"退出提示", MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
    exitQuestionOpen_ = false;
    // The tray's exit may have ended the window while the box was open.
    return ok && m_hWnd != nullptr;
}

BOOL CMainWnd::PreTranslateMessage(MSG* message) {
    // Returning TRUE keeps Escape from being dispatched at all.
    if (message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE) return TRUE;
    if (message->message == WM_SYSKEYDOWN && message->wParam == VK_F4) {
        // PreTranslateMessage runs outside WindowProc. The guard keeps the object alive through
        // WM_CLOSE and ConfirmExit, and nothing touches it after this guard ends.
        Busy busy(*this);
        if (ConfirmExit()) SendMessage(WM_CLOSE);
        return TRUE;
    }
    return CWnd::PreTranslateMessage(message);
}

void CMainWnd::OnTimer(UINT_PTR id) {
    // When the network is down, the check is re-armed with the retry delay, so it repeats until
    // the network is back.
    KillTimer(m_hWnd, id);
    if (id == kTimerStartPing) {
        if (!state_.uid.empty()) SendStatisticsPing(state_.uid, L"mrvn", StartPingType(GetCommandLineW()), true);
    } else if (id == kTimerNetCheck) {
        networkAlive_ = QueryNetwork();
        if (!networkAlive_) SetTimer(m_hWnd, kTimerNetCheck, kNetRetryDelayMs, nullptr);
        // A start without network made no portal window; the network is back, so make it now. A
        // hidden start still makes it at its first show.
        if (networkAlive_ && portalCreatedEarly_ && !ThePortalWindow()) CreatePortalWindow();
        // Runs on every network-check tick, retries included; without an ini path the year is 0.
        int year = state_.iniPath.empty() ? 0 : ReadKey(state_.iniPath, staticini::kSection, staticini::kYear);
        if (NeedsFirstRunStamp(!state_.iniPath.empty(), year)) StampFirstRunDate();
    }
}

void CMainWnd::StampFirstRunDate() {
    SYSTEMTIME today = {};
    GetLocalTime(&today);
    WriteConfigInt(state_.iniPath, staticini::kYear.name, today.wYear);
    WriteConfigInt(state_.iniPath, staticini::kMonth.name, today.wMonth);
    WriteConfigInt(state_.iniPath, staticini::kDay.name, today.wDay);
}

void CMainWnd::OnClose() {
    // With hide-to-tray the window is only hidden. The tray's Exit sets exitRequested_ before it
    // sends WM_CLOSE.
    if (DecideClose(state_.closeType, exitRequested_) == CloseAction::HideToTray) {
        ShowWindow(SW_HIDE);
        return;
    }
    // A settings or boss-key window runs its own loop over this window: it comes to the front and
    // the exit waits until it has gone.
    if (ActivateModalSettingsWindow()) {
        // The exit request is dropped, so a later plain close follows closeType again.
        exitRequested_ = false;
        return;
    }
    // The game window closes first, then the skin, the portal and the tray icon go; SaveSettings
    // also unregisters the boss key before the window is destroyed.
    CloseGameWindow(*this);
    skin_.Release();
    if (CWebDlg* portal = ThePortalWindow()) portal->Close();
    TrayIcon(m_hWnd, icon_, NIM_DELETE);
    SaveSettings();
    ShowWindow(SW_HIDE);
    DestroyWindow();
}

void CMainWnd::ReadSettings() {
    const std::wstring& ini = state_.iniPath;
    std::wstring hotKeyText = ReadConfigText(ini, staticini::kHotkey.name, staticini::kHotkey.readDefault);
    state_.hotKeyName = ReadConfigText(ini, staticini::kHotName.name, staticini::kHotName.readDefault);
    // Without an ini path, -1 stands in for both settings.
    state_.closeType = ini.empty() ? -1 : ReadKey(ini, staticini::kSection, staticini::kCloseType);
    state_.autoStart = ini.empty() ? -1 : ReadKey(ini, staticini::kSection, staticini::kAutoStart);
    state_.hotKey = HotKeyFromText(hotKeyText);

    // On a first start, uid and suid are split from the file name, and then "start" and the
    // identity are written back; later starts read them directly.
    int started = ini.empty() ? -1 : ReadKey(ini, staticini::kSection, staticini::kStart);
    if (started == 1) {
        state_.uid = ReadConfigText(ini, staticini::kUid.name, L"");
        state_.suid = ReadConfigText(ini, staticini::kFilename.name, L"");
    } else {
        std::wstring fileName = ReadConfigText(ini, staticini::kFilename.name, L"");
        if (!fileName.empty()) {
            InstallIdentity identity = SplitInstallIdentity(fileName);
            state_.uid = identity.uid;
            state_.suid = identity.suid;
        }
        WriteConfigInt(ini, staticini::kStart.name, 1);
        if (!ini.empty()) {
            WriteProfileText(ini, staticini::kSection, staticini::kFilename.name, state_.suid);
            WriteProfileText(ini, staticini::kSection, staticini::kUid.name, state_.uid);
        }
    }
    if (!ReadConfigText(ini, staticini::kShortcut.name, L"").empty()) RepairDesktopLink();
}

void CMainWnd::SaveSettings() {
    const std::wstring& ini = state_.iniPath;
    if (!ini.empty()) {
        WriteConfigInt(ini, staticini::kCloseType.name, state_.closeType);
        WriteConfigInt(ini, staticini::kAutoStart.name, state_.autoStart);
        WriteProfileText(ini, staticini::kSection, staticini::kHotkey.name, std::to_wstring(state_.hotKey));
        WriteProfileText(ini, staticini::kSection, staticini::kHotName.name, state_.hotKeyName);
    }
    UnregisterBossKey(m_hWnd);
}

HWND CMainWnd::FrontWindow() const {
    // While a game window exists, the boss key and the tray act on it instead of this window.
    return state_.gameWindow && IsWindow(state_.gameWindow) ? state_.gameWindow : m_hWnd;
}

void CMainWnd::ToggleVisible() {
    HWND target = FrontWindow();
    if (IsWindowVisible(target)) {
        ::ShowWindow(target, SW_HIDE);
    } else {
        ::ShowWindow(target, SW_SHOW);
        SetForegroundWindow(target);
        if (target == m_hWnd) RaisePortalWindow();
    }
}

void CMainWnd::OnTrayNotify(LPARAM mouseMessage) {
    if (mouseMessage == WM_LBUTTONDBLCLK) {
        HWND target = FrontWindow();
        ::ShowWindow(target, IsIconic(target) ? SW_RESTORE : SW_SHOW);
        SetForegroundWindow(target);
        if (target == m_hWnd) RaisePortalWindow();
    } else if (mouseMessage == WM_RBUTTONDOWN) {
        // Before its command arrives: a window the command opens goes over the pop-up.
        ShowTrayMenu(m_hWnd, state_.autoStart != 0);
        RaisePortalWindow();
    }
}

void CMainWnd::OnCommand(UINT command) {
    switch (command) {
    case kCmdToggleVisible:
        ToggleVisible();
        break;
    case kCmdClearCache:
        ClearCacheFromMenu(m_hWnd);
        break;
    case kCmdExit:
        exitRequested_ = true;
        SendMessage(WM_CLOSE);
        break;
    case kCmdSettings:
        OpenSettingsWindow(m_hWnd);
        break;
    }
}

void CMainWnd::CreatePortalWindow() {
    // A pop-up that cannot be made is not kept; the next chance to make one tries again.
    CWebDlg* portal = CWebDlg::Open(m_hWnd);
    if (!portal) return;
    SetFocus(portal->GetSafeHwnd());
    PlacePortalWindow();
    // The pop-up stays hidden; OnShowWindow shows it only when showWebDlgOnLoad is 0.
    portal->ShowWindow(SW_HIDE);
}

void CMainWnd::PlacePortalWindow() {
    CWebDlg* portal = ThePortalWindow();
    if (!portal) return;
    RECT frame = {};
    GetWindowRect(m_hWnd, &frame);
    // The browser area is given relative to the frame's top-left corner: a frame at (100, 50) with
    // an area at (10, 40) puts the pop-up at (110, 90).
    MoveWindow(portal->GetSafeHwnd(), frame.left + kBrowserArea.left, frame.top + kBrowserArea.top,
               kBrowserArea.Width(), kBrowserArea.Height(), TRUE);
}

void CMainWnd::OnShowWindow(bool show) {
    // Mode 1 makes the pop-up at the first show, once only.
    if (!portalCreatedEarly_) {
        CreatePortalWindow();
        portalCreatedEarly_ = true;
    }
    // Hidden whenever this window hides, and also at a show while showWebDlgOnLoad is not 0.
    if (CWebDlg* portal = ThePortalWindow()) portal->ShowWindow(show && state_.showWebDlgOnLoad == 0 ? SW_SHOW : SW_HIDE);
}

void CMainWnd::OnOpenGame() {
    // With a game window already open, the portal only hides.
    if (state_.gameWindow && IsWindow(state_.gameWindow)) {
        ShowWindow(SW_HIDE);
        return;
    }
    // A game window that cannot be made leaves the portal where the player can see it.
    if (OpenGameWindow(*this) && state_.gameWindow) ShowWindow(SW_HIDE);
}

void CMainWnd::OnBackToPortal() {
    CloseGameWindow(*this);
    // The portal reloads its page when the player comes back from the game.
    if (CWebDlg* portal = ThePortalWindow()) portal->Refresh();
    ShowWindow(SW_SHOW);
    SetForegroundWindow(m_hWnd);
    RaisePortalWindow();
}

void CMainWnd::RaisePortalWindow() {
    // Bringing this window forward may raise it over its pop-up on screen (Wine's X driver does):
    // the portal pop-up goes back on top, where it belongs.
    CWebDlg* portal = ThePortalWindow();
    if (portal && ::IsWindowVisible(portal->m_hWnd))
        SetWindowPos(portal->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Before OnCreate has made the downloads, these give false or do nothing.
bool CMainWnd::ClientExeExists(const std::wstring& name) const { return downloads_ && downloads_->ClientExeExists(name); }

bool CMainWnd::IsInstallRecorded(const std::wstring& key) { return downloads_ && downloads_->IsInstallRecorded(key); }

void CMainWnd::RecordInstall(const std::wstring& key) {
    if (downloads_) downloads_->RecordInstall(key);
}

void CMainWnd::MarkRegistered() {
    if (downloads_) downloads_->MarkRegistered();
}

CWnd* CreateMainWindow(int startMode) {
    if (startMode == 0) return nullptr;
    auto* window = new CMainWnd(startMode);
    // A window whose creation failed (for example one without its background) has no handle.
    // PostNcDestroy left the object for this delete.
    if (window->GetSafeHwnd()) return window;
    delete window;
    return nullptr;
}
