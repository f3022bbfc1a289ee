#include "web/WebDlg.h"

#include <shellapi.h>

#include <vector>

#include "app/Messages.h"
#include "app/PlatformAddresses.h"
#include "app/RunMode.h"
#include "framework/WinApp.h"
#include "ui/MainWindowState.h"
#include "web/JSDispatch.h"
#include "web/PageActions.h"
#include "web/PageRules.h"
#include "web/PageUserName.h"
#include "web/PortalRules.h"
#include "web/WebCtrlInterFace.h"

namespace {

constexpr UINT kPortalTemplate = 117;
constexpr UINT kBrowserId = 119;
// The main window's browser area, the pop-up's size.
constexpr int kPageWidth = 583;
constexpr int kPageHeight = 407;
// While the loaded page waits for the main window to be seen, the pop-up looks this often.
constexpr UINT_PTR kWaitForMainTimer = 1;
constexpr UINT kWaitForMainMs = 250;

CWebDlg* portalWindow = nullptr;
CWebDlg::ShellOpener shellOpener = OpenWithShell;

// The run-mode word as the application built it from its command line; empty without one.
std::wstring ApplicationRunModeWord() {
    CWinApp* app = CWinApp::Current();
    if (!app) return {};
    std::vector<std::wstring> arguments;
    int count = 0;
    if (LPWSTR* list = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i) arguments.emplace_back(list[i]);
        LocalFree(list);
    }
    return ParseRunMode(app->m_commandTail, arguments).word;
}

HWND MainWindowHandle() {
    IMainWindow* main = TheMainWindow();
    return main ? main->Handle() : nullptr;
}

void LogLine(const std::wstring& line) { OutputDebugStringW((L"Morvane: " + line + L"\n").c_str()); }

} // namespace

CWebDlg* ThePortalWindow() { return portalWindow; }

void CWebDlg::SetShellOpener(ShellOpener opener) { shellOpener = opener ? opener : OpenWithShell; }

CWebDlg* CWebDlg::Open(HWND parent) { return Open(parent, ApplicationRunModeWord()); }

CWebDlg* CWebDlg::Open(HWND parent, const std::wstring& runModeWord) {
    auto* dialog = new CWebDlg(runModeWord);
    if (!dialog->Create(kPortalTemplate, parent)) {
        // Until Open returns the object is ours: a window destroyed during creation left it alone.
        delete dialog;
        return nullptr;
    }
    dialog->ownedByWindow_ = true;
    portalWindow = dialog;
    return dialog;
}

CWebDlg::CWebDlg(std::wstring runModeWord) : runModeWord_(std::move(runModeWord)) {
    host_ = new CWebCtrlInterFace;
    host_->AddRef();
    host_->SetBridge(new CJSDispatch(static_cast<IJSDispatch*>(this)));
}

CWebDlg::~CWebDlg() {
    // Only a pop-up whose window never existed still holds its host here.
    if (host_) {
        host_->SetBridge(nullptr);
        host_->Release();
    }
}

void CWebDlg::Close() { DestroyWindow(); }

void CWebDlg::Refresh() {
    if (browser_) browser_->Refresh();
}

BOOL CWebDlg::OnInitDialog() {
    RECT browserRect = {0, 0, kPageWidth - 4, kPageHeight};
    if (!browserWindow_.Create(m_hWnd, browserRect, kBrowserId, this)) return -1;
    AttachWebHost(browserWindow_.GetControlUnknown(), host_);
    browser_ = browserWindow_.Browser();
    if (!browser_) {
        browserWindow_.DestroyWindow();
        return -1;
    }
    std::wstring uid, suid;
    if (IMainWindow* main = TheMainWindow()) {
        uid = main->State().uid;
        suid = main->State().suid;
    }
    pageAddress_ = PortalAddress(GetPlatformAddress(PlatformAddress::MainSite), uid, suid, runModeWord_);
    browserWindow_.SetSilent(true);
    browserWindow_.Navigate2(pageAddress_);
    return TRUE;
}

LRESULT CWebDlg::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_SIZE:
        if (browserWindow_.m_hWnd) {
            browserWindow_.MoveWindow(RECT{0, 0, LOWORD(lparam), HIWORD(lparam)});
        }
        return Default(message, wparam, lparam);
    case WM_ERASEBKGND:
        return TRUE; // the page covers the whole window
    case WM_TIMER:
        if (wparam == kWaitForMainTimer) {
            ShowWhenLoaded();
            return 0;
        }
        break;
    case WM_DESTROY:
        TearDown();
        break;
    default:
        break;
    }
    return Default(message, wparam, lparam);
}

void CWebDlg::TearDown() {
    KillTimer(m_hWnd, kWaitForMainTimer);
    waitingForMain_ = false;
    // A page may still hold the bridge: from now on its calls reach no window.
    if (host_) {
        host_->SetBridge(nullptr);
        host_->Release();
        host_ = nullptr;
    }
    StopAndQuitBrowser(browser_);
    browserWindow_.DestroyWindow();
}

void CWebDlg::PostNcDestroy() {
    if (portalWindow == this) portalWindow = nullptr;
    if (ownedByWindow_) delete this;
}

std::wstring CWebDlg::CurrentAddress() const {
    std::wstring address;
    BSTR location = nullptr;
    if (browser_ && SUCCEEDED(browser_->get_LocationURL(&location)) && location) {
        address.assign(location, SysStringLen(location));
    }
    SysFreeString(location);
    return address;
}

BOOL CWebDlg::PreTranslateMessage(MSG* message) {
    return FilterPageKeystroke(PageWindow::WebPopup, message, &browserWindow_, m_hWnd, MainWindowHandle());
}

void CWebDlg::OnBeforeNavigate2(IDispatch*, const std::wstring& url, bool&) {
    // The navigation goes on: the pop-up keeps loading the address while the game window opens.
    if (!BeforeNavigateRule(PageWindow::WebPopup, url).openGame) return;
    IMainWindow* main = TheMainWindow();
    if (!main) return;
    main->State().gameUrl = url;
    ::SendMessageW(main->Handle(), WM_OPENGAME, 0, 0);
}

void CWebDlg::OnNewWindow3(const std::wstring& url, const std::wstring&, DWORD, bool& cancel) {
    NewWindowAction action = NewWindowRule(PageWindow::WebPopup, url);
    cancel = action.cancel;
    if (action.takeGameUrl) {
        if (IMainWindow* main = TheMainWindow()) main->State().gameUrl = url;
    } else if (action.openWithShell) {
        shellOpener(url);
    } else {
        LogLine(L"a page's new window was not opened: \"" + url + L"\"");
    }
}

void CWebDlg::OnDocumentComplete(IDispatch*, const std::wstring&) {
    if (std::optional<std::wstring> name = ReadUserSpanText(browser_.Get())) {
        if (IMainWindow* main = TheMainWindow()) main->State().welcomeText = WelcomeText(*name);
    }
    ShowWhenLoaded();
}

void CWebDlg::ShowWhenLoaded() {
    IMainWindow* main = TheMainWindow();
    HWND mainWindow = main ? main->Handle() : nullptr;
    LoadedShow decision = ShowAfterLoad(main != nullptr, main ? main->State().showWebDlgOnLoad : 0,
                                        mainWindow && IsWindowVisible(mainWindow), mainWindow && IsIconic(mainWindow));
    switch (decision) {
    case LoadedShow::ShowNow:
        main->State().showWebDlgOnLoad = 0;
        ShowWindow(SW_SHOW);
        [[fallthrough]];
    case LoadedShow::Nothing:
        if (waitingForMain_) KillTimer(m_hWnd, kWaitForMainTimer);
        waitingForMain_ = false;
        break;
    case LoadedShow::WaitForMain:
        // The main window shows the pop-up itself only once the flag is clear, so the flag stays
        // set and the pop-up looks again until the main window is on screen.
        if (!waitingForMain_) waitingForMain_ = SetTimer(m_hWnd, kWaitForMainTimer, kWaitForMainMs, nullptr) != 0;
        break;
    }
}
