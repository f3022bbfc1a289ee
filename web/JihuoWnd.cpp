/*
 * Builds and runs the activation pop-up. Create registers the class and makes the window, and
 * WM_CREATE runs OnCreate. OnCreate reparents the window into the game window, centres it, creates
 * the browser with a page host and bridge, and navigates. WM_DESTROY runs TearDown, which drops
 * the host reference before the browser goes. The page's bridge calls land in the IJSDispatch
 * overrides, which either post WM_CLOSEBINDPAGE to the game window or set bindDone in the main
 * state.
 */
#include "web/JihuoWnd.h"

#include "app/Messages.h"
#include "app/PlatformAddresses.h"
#include "ui/MainWindowState.h"
#include "web/JSDispatch.h"
#include "web/PageActions.h"
#include "web/PageRules.h"
#include "web/WebCtrlInterFace.h"

namespace {

constexpr wchar_t kActivationClass[] = L"MorvaneActivationWindow";

} // namespace

std::unique_ptr<CJihuoWnd> CJihuoWnd::Create(HWND gameWindow, IMainWindow& main) {
    if (!gameWindow) return nullptr;
    RegisterWindowClass(kActivationClass, CS_HREDRAW | CS_VREDRAW, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    std::unique_ptr<CJihuoWnd> popup(new CJihuoWnd(gameWindow, main));
    if (!popup->CreateEx(WS_EX_TOOLWINDOW, kActivationClass, L"", WS_POPUP,
                         RECT{0, 0, kActivationWidth, kActivationHeight}, gameWindow)) {
        // On failure the pop-up is deleted by its unique_ptr; the destructor destroys a window
        // only when m_hWnd is set.
        return nullptr;
    }
    return popup;
}

CJihuoWnd::~CJihuoWnd() {
    if (m_hWnd) DestroyWindow();
}

std::wstring CJihuoWnd::PageAddress() {
    return GetPlatformAddress(PlatformAddress::MainSite) + L"/game/s/jihuo/?game=" + kActivationGameCode;
}

bool CJihuoWnd::OnCreate() {
    // Inside the game window: it moves with it and goes with it.
    SetParent(m_hWnd, gameWindow_);
    RECT parent = {};
    GetWindowRect(gameWindow_, &parent);
    // Offsets come from the parent's own size, e.g. an 800-wide game window gives x = (800 - 479)
    // / 2 = 160.
    const int x = (parent.right - parent.left - kActivationWidth) / 2;
    const int y = (parent.bottom - parent.top - kActivationHeight) / 2;
    SetWindowPos(m_hWnd, HWND_TOPMOST, x, y, kActivationWidth, kActivationHeight, SWP_NOACTIVATE);

    if (!browser_.Create(m_hWnd, RECT{0, 0, kActivationWidth, kActivationHeight}, kActivationBrowserId, this)) {
        return false;
    }
    // The host starts with our one reference; the bridge is handed to it with this window as its
    // owner.
    host_ = new CWebCtrlInterFace;
    host_->AddRef();
    host_->SetBridge(new CJSDispatch(this));
    AttachWebHost(browser_.GetControlUnknown(), host_);
    browser_.SetSilent(true);
    browser_.Navigate(PageAddress());
    return true;
}

void CJihuoWnd::TearDown() {
    if (host_) {
        host_->Release();
        host_ = nullptr;
    }
    browser_.DestroyWindow();
}

LRESULT CJihuoWnd::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_CREATE:
        // Default processing runs first; returning -1 from WM_CREATE makes creation fail, which
        // Create reports as null.
        if (Default(message, wparam, lparam) == -1) return -1;
        return OnCreate() ? 0 : -1;
    case WM_DESTROY:
        TearDown();
        break;
    }
    return Default(message, wparam, lparam);
}

BOOL CJihuoWnd::PreTranslateMessage(MSG* message) {
    if (!message) return FALSE;
    // Right clicks go on to the game window, which reports them to the game page.
    if (message->message == WM_RBUTTONDOWN || message->message == WM_RBUTTONUP) return FALSE;
    // With no main window the exit question can still be asked, but no WM_CLOSE is sent.
    HWND mainWindow = TheMainWindow() ? TheMainWindow()->Handle() : nullptr;
    return FilterPageKeystroke(PageWindow::Activation, message, &browser_, m_hWnd, mainWindow);
}

void CJihuoWnd::OnApiSuccess() { main_.State().bindDone = 1; }

void CJihuoWnd::OnApiClose() { ::PostMessageW(gameWindow_, WM_CLOSEBINDPAGE, 0, 0); }

void CJihuoWnd::OnCloseBindPage(std::wstring) { ::PostMessageW(gameWindow_, WM_CLOSEBINDPAGE, 0, 0); }

void CJihuoWnd::OnAccountBindSuccess(std::wstring) { main_.State().bindDone = 1; }

void CJihuoWnd::OnDocumentComplete(IDispatch*, const std::wstring&) {
    if (DocumentCompleteRule(PageWindow::Activation) == DocumentCompleteAction::Show) ShowWindow(SW_SHOW);
}

void CJihuoWnd::OnNewWindow3(const std::wstring& url, const std::wstring&, DWORD, bool& cancel) {
    cancel = NewWindowRule(PageWindow::Activation, url).cancel;
}
