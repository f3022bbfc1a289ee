#include "web/PageRules.h"

#include "web/PlatformHostRules.h"

namespace {

constexpr std::wstring_view kGameFlag = L"client=1";
constexpr std::wstring_view kEmptyScriptLink = L"javascript:void(0);";
constexpr std::wstring_view kLoadGameScheme = L"client://loadgame";
constexpr std::wstring_view kHttpPart = L"http:";

// Windows' message and key numbers; this file is built without the Windows headers.
constexpr unsigned kKeyDown = 0x0100;    // WM_KEYDOWN
constexpr unsigned kSysKeyDown = 0x0104; // WM_SYSKEYDOWN
constexpr uintptr_t kBackspace = 0x08;   // VK_BACK
constexpr uintptr_t kEscape = 0x1B;      // VK_ESCAPE
constexpr uintptr_t kF4 = 0x73;          // VK_F4
constexpr uintptr_t kF5 = 0x74;          // VK_F5

} // namespace

bool IsGameAddress(std::wstring_view url) {
    return url.find(kGameFlag) != std::wstring_view::npos && url != kEmptyScriptLink;
}

std::wstring LoadGameTarget(std::wstring_view url) {
    if (url.find(kLoadGameScheme) == std::wstring_view::npos) return {};
    size_t http = url.find(kHttpPart);
    if (http == std::wstring_view::npos || http == 0) return {};
    return std::wstring(url.substr(http));
}

BeforeNavigateAction BeforeNavigateRule(PageWindow window, std::wstring_view url) {
    BeforeNavigateAction action;
    switch (window) {
    case PageWindow::WebPopup: action.openGame = IsGameAddress(url); break;
    case PageWindow::Game: action.redirectTo = LoadGameTarget(url); break;
    case PageWindow::Activation:
    case PageWindow::Chat: break;
    }
    return action;
}

NewWindowAction NewWindowRule(PageWindow window, std::wstring_view url) {
    NewWindowAction action;
    switch (window) {
    case PageWindow::WebPopup:
        action.cancel = true;
        action.takeGameUrl = IsGameAddress(url);
        // Only web addresses go to the shell: a page must not start programs, open local files or
        // hand addresses to other protocols' handlers.
        action.openWithShell = !action.takeGameUrl && IsWebAddress(url);
        break;
    case PageWindow::Game: break; // the browser opens its own window
    case PageWindow::Activation:
    case PageWindow::Chat: action.cancel = true; break;
    }
    return action;
}

WindowClosingAction WindowClosingRule(PageWindow window) {
    WindowClosingAction action;
    if (window == PageWindow::Chat) {
        action.cancel = true;
        action.closeChat = true;
    }
    return action;
}

DocumentCompleteAction DocumentCompleteRule(PageWindow window) {
    switch (window) {
    case PageWindow::WebPopup: return DocumentCompleteAction::ReadUserNameAndShowOnce;
    case PageWindow::Game: return DocumentCompleteAction::TrimWorkingSet;
    case PageWindow::Activation: return DocumentCompleteAction::Show;
    case PageWindow::Chat: break;
    }
    return DocumentCompleteAction::ShowWhenFlagged;
}

KeyAction KeystrokeRule(PageWindow window, unsigned message, uintptr_t wparam) {
    if (window == PageWindow::Game) return KeyAction::Pass;
    if (message == kKeyDown && wparam == kEscape) return KeyAction::Swallow;
    if (message == kSysKeyDown && wparam == kF4) return KeyAction::AskExit;
    if (window == PageWindow::WebPopup) {
        if (message == kKeyDown && wparam == kF5) return KeyAction::Swallow;
        // Backspace must not take the browser back a page; the test is on the parameter alone.
        if (wparam == kBackspace) return KeyAction::DialogProcessing;
    }
    return KeyAction::OfferToBrowser;
}
