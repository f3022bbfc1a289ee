#pragma once
// How each page window reacts to its browser's events and filters keystrokes. Plain decisions over
// an address or a message; the windows carry them out.
#include <cstdint>
#include <string>
#include <string_view>

enum class PageWindow {
    WebPopup,   // the portal page (CWebDlg)
    Game,       // the game page (CViduzGame)
    Activation, // the account activation pop-up (CJihuoWnd)
    Chat,       // the customer-service chat (CVipmsgWnd)
};

// An address that asks the client to open the game: it contains "client=1" and is not the empty
// script link "javascript:void(0);".
bool IsGameAddress(std::wstring_view url);

// Where the game window goes instead of a "client://loadgame" address: the part from the first
// "http:" on. Empty when the address is no such link, has no "http:" part, or when the target would
// be the address itself (navigating there again would fire the same event for ever).
std::wstring LoadGameTarget(std::wstring_view url);

// BeforeNavigate2. No window cancels a navigation here.
struct BeforeNavigateAction {
    bool openGame = false;    // web pop-up: gameUrl := the address and WM_OPENGAME to the main window
    std::wstring redirectTo;  // game window: navigate here (empty: nothing)
};
BeforeNavigateAction BeforeNavigateRule(PageWindow window, std::wstring_view url);

// NewWindow3.
struct NewWindowAction {
    bool cancel = false;         // the browser opens no window of its own
    bool takeGameUrl = false;    // web pop-up: gameUrl := the address, nothing opens
    bool openWithShell = false;  // web pop-up: an http or https address goes to the user's own browser
};
NewWindowAction NewWindowRule(PageWindow window, std::wstring_view url);

// WindowClosing (a page calls window.close()).
struct WindowClosingAction {
    bool cancel = false;     // the control stays
    bool closeChat = false;  // chat window: WM_CLOSECHAT to the game window
};
WindowClosingAction WindowClosingRule(PageWindow window);

// DocumentComplete: what each window does once a document has loaded.
enum class DocumentCompleteAction {
    ReadUserNameAndShowOnce, // web pop-up: welcome text from the page, shown on the first load
    TrimWorkingSet,          // game window
    Show,                    // activation pop-up
    ShowWhenFlagged,         // chat window: shown when its show-on-load flag is set
};
DocumentCompleteAction DocumentCompleteRule(PageWindow window);

// The keystroke filter of the page windows' pre-translation step.
enum class KeyAction {
    Pass,             // not a page rule: the window's own processing decides
    Swallow,          // dropped
    AskExit,          // ask whether to quit the client, on OK close the main window; dropped either way
    DialogProcessing, // ordinary dialog processing, never the browser
    OfferToBrowser,   // the browser's accelerator translation first, then normal dispatch
};
KeyAction KeystrokeRule(PageWindow window, unsigned message, uintptr_t wparam);
