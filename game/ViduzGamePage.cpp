// The game window's page: the browser's events, the keystrokes and clicks taken before the page
// sees them, and the one call the client makes into the page, "clientCallJs".
#include "game/ViduzGame.h"

#include <commctrl.h>

#include "game/CacheCleaner.h"
#include "game/PageScriptCall.h"
#include "ui/MainWindowState.h"
#include "web/PageRules.h"

void CViduzGame::OnBeforeNavigate2(IDispatch*, const std::wstring& url, bool&) {
    BeforeNavigateAction action = BeforeNavigateRule(PageWindow::Game, url);
    if (action.redirectTo.empty()) return;
    // Navigating from inside the browser's own event would re-enter it: do it once the event is over.
    pendingRedirect_ = action.redirectTo;
    PostMessage(kRedirectMessage);
}

void CViduzGame::OnDocumentComplete(IDispatch*, const std::wstring&) {
    ComPtr<IDispatch> document;
    if (webBrowser_ && SUCCEEDED(webBrowser_->get_Document(&document)) && document) TrimOwnProcess();
}

void CViduzGame::OnNewWindow3(const std::wstring& url, const std::wstring&, DWORD, bool& cancel) {
    // Game pages may open windows of their own: the browser makes them.
    cancel = NewWindowRule(PageWindow::Game, url).cancel;
}

void CViduzGame::ReloadGame() {
    if (browser_.m_hWnd) browser_.Navigate2(main_.State().gameUrl);
}

bool CViduzGame::ReportRightClick(const MSG& message) {
    POINT cursor = {};
    GetCursorPos(&cursor);
    RightClickReport report;
    if (!RightClickReportFor(message.message, static_cast<unsigned>(message.wParam), cursor.x, cursor.y, report)) {
        return false;
    }
    CallPageFunction(webBrowser_.Get(), L"clientCallJs", {report.kind, report.x, report.y, report.shift});
    return true;
}

BOOL CViduzGame::PreTranslateMessage(MSG* message) {
    if (!message || !m_hWnd) return FALSE;
    switch (message->message) {
    case WM_SYSCOMMAND:
        if ((message->wParam & 0xFFF0) == SC_MINIMIZE && message->hwnd == m_hWnd) {
            ShowWindow(SW_MINIMIZE);
            return TRUE;
        }
        break;
    case WM_KEYDOWN:
        if (message->wParam == VK_ESCAPE) return TRUE;
        if (message->wParam == VK_F9) ReloadGame();
        break;
    case WM_MOUSEMOVE:
        if (tooltip_) ::SendMessageW(tooltip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(message));
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        // The page never sees a right click: it hears of it through its own function instead.
        return ReportRightClick(*message) ? TRUE : FALSE;
    }
    return FALSE;
}
