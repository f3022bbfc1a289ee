/*
 * Drives the application object's life: Main stores the instance and command tail, asks
 * InitInstance, then Run pumps messages until WM_QUIT, whose wParam becomes the exit code
 * ExitInstance returns. Current reaches the most recently constructed application.
 */
#include "framework/WinApp.h"

#include "framework/Wnd.h"

namespace {

CWinApp* currentApp = nullptr;

} // namespace

CWinApp::CWinApp() { currentApp = this; }

CWinApp::~CWinApp() {
    // Only clears the pointer when no later application has replaced it.
    if (currentApp == this) currentApp = nullptr;
}

CWinApp* CWinApp::Current() { return currentApp; }

int CWinApp::Main(HINSTANCE instance, const wchar_t* commandTail) {
    m_hInstance = instance;
    m_commandTail = commandTail ? commandTail : L"";
    if (!InitInstance()) return ExitInstance();
    return Run();
}

int CWinApp::Run() {
    // Without a main window nothing would ever post the quit message, so one is queued here and
    // the loop ends at once.
    if (!m_pMainWnd) PostQuitMessage(0);
    while (PumpMessage()) {
    }
    return ExitInstance();
}

bool CWinApp::PumpMessage() {
    MSG message;
    BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
        quitCode_ = static_cast<int>(message.wParam);
        return false;
    }
    if (got == -1) return false;
    if (!PreTranslateMessage(&message)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return true;
}

BOOL CWinApp::PreTranslateMessage(MSG* message) {
    // Windows without a CWnd are passed over, but their parents are still asked.
    for (HWND window = message->hwnd; window; window = GetParent(window)) {
        CWnd* target = CWnd::FromHandle(window);
        if (target && target->PreTranslateMessage(message)) return TRUE;
    }
    return FALSE;
}
