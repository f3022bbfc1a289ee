/*
 * Runs the customer-service chat window. Create checks the address and builds the popup; WM_CREATE
 * loads the skin, reparents and centres the window over the game window and starts the browser
 * with a scripting host; WM_DESTROY releases them. The mouse handlers drive the close button's
 * states or drag the window, and every way of closing posts WM_CLOSECHAT to the game window
 * instead of closing here. The page's header reports update the status and signature lines, and an
 * offline report is passed on to the game window.
 */
#include "game/VipmsgWnd.h"

#include <cwchar>

#include "app/Messages.h"
#include "ui/BufferedPaint.h"
#include "ui/MainWindowState.h"
#include "ui/SkinMouse.h"
#include "web/JSDispatch.h"
#include "web/PageActions.h"
#include "web/PageRules.h"
#include "web/WebCtrlInterFace.h"

namespace {

constexpr wchar_t kChatClass[] = L"MorvaneChatWindow";

bool StartsWithNoCase(const std::wstring& text, const wchar_t* prefix) {
    const size_t length = wcslen(prefix);
    return text.size() >= length && _wcsnicmp(text.c_str(), prefix, length) == 0;
}

// The page gets window.external: only web addresses are opened, never files or scripts.
bool IsWebAddress(const std::wstring& url) {
    return StartsWithNoCase(url, L"http://") || StartsWithNoCase(url, L"https://");
}

} // namespace

std::unique_ptr<CVipmsgWnd> CVipmsgWnd::Create(HWND gameWindow, const std::wstring& chatAddress, int showOnLoad) {
    if (!gameWindow || !IsWindow(gameWindow) || !IsWebAddress(chatAddress)) return nullptr;
    RegisterWindowClass(kChatClass, CS_HREDRAW | CS_VREDRAW, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    std::unique_ptr<CVipmsgWnd> chat(new CVipmsgWnd);
    // These fields are set before CreateEx because WM_CREATE runs inside it and OnCreate reads
    // gameWindow_ and chatAddress_.
    chat->gameWindow_ = gameWindow;
    chat->chatAddress_ = chatAddress;
    chat->showOnLoad_ = showOnLoad;
    if (!chat->CreateEx(WS_EX_TOOLWINDOW, kChatClass, L"", WS_POPUP, RECT{0, 0, kChatWidth, kChatHeight},
                        gameWindow)) {
        // On failure the unique_ptr deletes the half-made object; its destructor destroys a window
        // only if one exists.
        return nullptr;
    }
    return chat;
}

CVipmsgWnd::~CVipmsgWnd() {
    // Destroying the window sends WM_DESTROY, which runs TearDown.
    if (m_hWnd) DestroyWindow();
}

bool CVipmsgWnd::OnCreate() {
    skin_.Load();
    // Cached once, after Load, since its width comes from the close image.
    closeButton_ = skin_.CloseButton();

    // Inside the game window: it moves with it and goes with it.
    SetParent(m_hWnd, gameWindow_);
    RECT parent = {};
    GetWindowRect(gameWindow_, &parent);
    // CenterChatWindow is given only the game window's width and height.
    ChatPlacement at = CenterChatWindow(parent.right - parent.left, parent.bottom - parent.top);
    SetWindowPos(m_hWnd, HWND_TOPMOST, at.x, at.y, kChatWidth, kChatHeight, SWP_NOACTIVATE);

    // A failed browser makes WM_CREATE return -1, so CreateEx fails and Create returns null.
    if (!browser_.Create(m_hWnd, RECT{0, kChatHeaderHeight, kChatWidth, kChatHeight}, kChatBrowserId, this)) {
        return false;
    }
    host_ = new CWebCtrlInterFace;
    host_->AddRef();
    // Calls the page makes through window.external reach this window's OnCloseWindow and
    // OnDialogBoxTopInfo through this bridge.
    host_->SetBridge(new CJSDispatch(this));
    AttachWebHost(browser_.GetControlUnknown(), host_);
    browser_.ShowWindow(SW_SHOW);
    browser_.SetSilent(true);
    browser_.Navigate(chatAddress_);
    return true;
}

void CVipmsgWnd::TearDown() {
    skin_.Release();
    if (host_) {
        host_->Release();
        host_ = nullptr;
    }
    browser_.DestroyWindow();
}

LRESULT CVipmsgWnd::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_CREATE:
        // The default handling runs first; its -1 aborts creation before OnCreate is called.
        if (Default(message, wparam, lparam) == -1) return -1;
        return OnCreate() ? 0 : -1;
    case WM_ERASEBKGND:
        return 1; // the header paint covers its part; the browser covers the rest
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_MOUSEMOVE: {
        POINT point = MousePoint(lparam);
        OnMouseMove(point.x, point.y);
        return 0;
    }
    case WM_LBUTTONDOWN: {
        POINT point = MousePoint(lparam);
        OnLButtonDown(point.x, point.y);
        return 0;
    }
    case WM_LBUTTONUP: {
        POINT point = MousePoint(lparam);
        OnLButtonUp(point.x, point.y);
        return 0;
    }
    case WM_DESTROY:
        TearDown();
        break;
    }
    return Default(message, wparam, lparam);
}

void CVipmsgWnd::OnPaint() {
    // Only the header is buffered and painted; the browser child draws everything below it.
    CBufferedPaint paint(m_hWnd, kChatWidth, kChatHeaderHeight);
    skin_.Paint(paint.Canvas(), closeState_, header_.status, header_.signature);
}

void CVipmsgWnd::SetCloseState(int state) {
    // An unchanged state skips the repaint, so moving within the button does not redraw it on
    // every message.
    if (state == closeState_) return;
    closeState_ = state;
    RECT button = {closeButton_.left, closeButton_.top, closeButton_.right, closeButton_.bottom};
    InvalidateRect(m_hWnd, &button, FALSE);
}

// CloseStateAfterMove decides the new state from the old one and whether the cursor is over the
// button.
void CVipmsgWnd::OnMouseMove(int x, int y) { SetCloseState(CloseStateAfterMove(closeState_, closeButton_.Contains(x, y))); }

void CVipmsgWnd::OnLButtonDown(int x, int y) {
    if (!closeButton_.Contains(x, y)) {
        // A press anywhere outside the close button drags the window.
        DragWindow(m_hWnd);
        return;
    }
    SetCloseState(CloseStateAfterPress(closeState_, true));
}

void CVipmsgWnd::OnLButtonUp(int x, int y) {
    // A release outside the button leaves the state as the last move set it and closes nothing.
    if (!closeButton_.Contains(x, y)) return;
    SetCloseState(0);
    AskToClose();
}

// Posted rather than handled here: the game window owns closing the chat.
void CVipmsgWnd::AskToClose() { ::PostMessageW(gameWindow_, WM_CLOSECHAT, 0, 0); }

BOOL CVipmsgWnd::PreTranslateMessage(MSG* message) {
    if (!message) return FALSE;
    HWND mainWindow = TheMainWindow() ? TheMainWindow()->Handle() : nullptr;
    return FilterPageKeystroke(PageWindow::Chat, message, &browser_, m_hWnd, mainWindow);
}

void CVipmsgWnd::OnCloseWindow() { AskToClose(); }

void CVipmsgWnd::OnDialogBoxTopInfo(std::wstring parameter) {
    HeaderReport report = ApplyHeaderReport(header_, parameter);
    // An ignored report changes nothing and causes no repaint.
    if (report == HeaderReport::Ignored) return;
    if (report == HeaderReport::Offline) ::PostMessageW(gameWindow_, kServiceOfflineMessage, 0, 0);
    // The whole window is invalidated since both header lines may have changed.
    InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CVipmsgWnd::OnDocumentComplete(IDispatch*, const std::wstring&) {
    // Only a showOnLoad_ of exactly 1 shows the window; any other value keeps it hidden.
    if (DocumentCompleteRule(PageWindow::Chat) == DocumentCompleteAction::ShowWhenFlagged && showOnLoad_ == 1) {
        ShowWindow(SW_SHOW);
    }
}

void CVipmsgWnd::OnNewWindow3(const std::wstring& url, const std::wstring&, DWORD, bool& cancel) {
    cancel = NewWindowRule(PageWindow::Chat, url).cancel;
}

void CVipmsgWnd::OnWindowClosing(bool, bool& cancel) {
    WindowClosingAction action = WindowClosingRule(PageWindow::Chat);
    cancel = action.cancel;
    if (action.closeChat) AskToClose();
}
