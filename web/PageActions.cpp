/*
 * Carries out the page windows' keystroke decisions and shell actions. FilterPageKeystroke maps
 * KeystrokeRule's answer to a pre-translation result and asks the exit question through askExit.
 * OpenWithShell hands an address to the shell.
 */
#include "web/PageActions.h"

#include <shellapi.h>

bool AskExitQuestion(HWND owner) {
    return MessageBoxW(owner, kExitQuestion, kExitCaption, MB_ICONQUESTION | MB_OKCANCEL) == IDOK;
}

BOOL FilterPageKeystroke(PageWindow window, MSG* message, COleControlHost* browser, HWND pageWindow,
                         HWND mainWindow, bool (*askExit)(HWND)) {
    if (!message) return FALSE;
    switch (KeystrokeRule(window, message->message, message->wParam)) {
    case KeyAction::Pass:
        return FALSE;
    case KeyAction::Swallow:
        return TRUE;
    case KeyAction::AskExit:
        // A null askExit or a Cancel swallows the key without closing anything.
        if (askExit && askExit(pageWindow) && mainWindow) SendMessageW(mainWindow, WM_CLOSE, 0, 0);
        return TRUE;
    case KeyAction::DialogProcessing:
        return pageWindow && IsDialogMessageW(pageWindow, message);
    case KeyAction::OfferToBrowser:
        // A keystroke the browser has translated (Tab between links, copy) would act twice if it were
        // dispatched as well.
        return browser && browser->TranslateAccelerator(message) == S_OK;
    }
    return FALSE;
}

bool OpenWithShell(const std::wstring& url) {
    if (url.empty()) return false;
    HINSTANCE result = ShellExecuteW(nullptr, L"open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    // ShellExecuteW reports success with a value above 32; smaller values are error codes.
    return reinterpret_cast<INT_PTR>(result) > 32;
}
