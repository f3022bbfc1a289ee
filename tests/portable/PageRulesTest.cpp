/*
 * Tests the per-window rules of PageRules. Each rule takes a PageWindow and an address or a key
 * message and returns an action, and the tables fix what each of the four window kinds does.
 * IsGameAddress picks addresses that open the game. BeforeNavigateRule and NewWindowRule choose
 * between opening, redirecting, cancelling and handing an address to the shell. WindowClosingRule
 * and KeystrokeRule cover closing and keys, and Name only labels failure messages.
 */
#include <gtest/gtest.h>

#include <string>

#include "web/PageRules.h"

namespace {

// The window kinds looped over by the closing-rule test.
constexpr PageWindow kWindows[] = {PageWindow::WebPopup, PageWindow::Game, PageWindow::Activation,
                                   PageWindow::Chat};

const char* Name(PageWindow window) {
    switch (window) {
    case PageWindow::WebPopup: return "web pop-up";
    case PageWindow::Game: return "game";
    case PageWindow::Activation: return "activation";
    case PageWindow::Chat: return "chat";
    }
    // Reached only for a value outside the four enumerators, since every case returns.
    return "?";
}

// Any address containing client=1, case-sensitively, is a game address, except exactly
// javascript:void(0);. So client=10 matches, while Client=1 and client=2 do not.
TEST(PageRules, GameAddresses) {
    const struct {
        const wchar_t* url;
        bool game;
    } cases[] = {
        {L"http://www.example/game/play?client=1&sid=3", true},
        {L"http://www.example/x?client=10", true}, // a plain substring test
        {L"javascript:void(0);", false},
        {L"javascript:void(0);client=1", true},    // only the exact empty link is excluded
        {L"http://www.example/x?client=2", false},
        {L"http://www.example/x?Client=1", false},
        {L"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsGameAddress(c.url), c.game) << testing::PrintToString(std::wstring(c.url));
    }
}

TEST(PageRules, BeforeNavigatePerWindow) {
    const struct {
        PageWindow window;
        const wchar_t* url;
        bool openGame;
        const wchar_t* redirect;
    } cases[] = {
        {PageWindow::WebPopup, L"http://p.example/s?client=1", true, L""},
        {PageWindow::WebPopup, L"javascript:void(0);", false, L""},
        {PageWindow::WebPopup, L"http://p.example/s", false, L""},
        {PageWindow::WebPopup, L"client://loadgamehttp://g.example/", false, L""},
        {PageWindow::Game, L"client://loadgamehttp://g.example/p?a=1", false, L"http://g.example/p?a=1"},
        {PageWindow::Game, L"client://loadgame/?u=http://g.example/", false, L"http://g.example/"},
        {PageWindow::Game, L"about:client://loadgame?http:x", false, L"http:x"},
        {PageWindow::Game, L"http://g.example/?client=1", false, L""},
        // No "http:" part: navigating to the address itself again would fire this event for ever.
        {PageWindow::Game, L"client://loadgame", false, L""},
        {PageWindow::Game, L"client://loadgame/https-less", false, L""},
        // The target itself carries the scheme: going there would end in the same address again.
        {PageWindow::Game, L"http://g.example/?next=client://loadgame", false, L""},
        {PageWindow::Activation, L"http://p.example/s?client=1", false, L""},
        {PageWindow::Chat, L"client://loadgamehttp://g.example/", false, L""},
    };
    for (const auto& c : cases) {
        BeforeNavigateAction action = BeforeNavigateRule(c.window, c.url);
        std::string what = std::string(Name(c.window)) + " " + testing::PrintToString(std::wstring(c.url));
        EXPECT_EQ(action.openGame, c.openGame) << what;
        EXPECT_EQ(action.redirectTo, c.redirect) << what;
    }
}

TEST(PageRules, NewWindowsPerWindow) {
    const struct {
        PageWindow window;
        const wchar_t* url;
        bool cancel, takeGameUrl, openWithShell;
    } cases[] = {
        {PageWindow::WebPopup, L"http://p.example/play?client=1", true, true, false},
        {PageWindow::WebPopup, L"http://shop.example/", true, false, true},
        {PageWindow::WebPopup, L"HTTPS://shop.example/a", true, false, true},
        // Only web addresses reach the shell; anything else is cancelled and opens nothing.
        {PageWindow::WebPopup, L"javascript:void(0);", true, false, false},
        {PageWindow::WebPopup, L"file:///C:/windows/system32/calc.exe", true, false, false},
        {PageWindow::WebPopup, L"\\\\server\\share\\tool.exe", true, false, false},
        {PageWindow::WebPopup, L"C:\\windows\\notepad.exe", true, false, false},
        {PageWindow::WebPopup, L"mailto:a@b.example", true, false, false},
        {PageWindow::WebPopup, L"ms-settings:", true, false, false},
        {PageWindow::WebPopup, L" http://shop.example/", true, false, false},
        {PageWindow::WebPopup, L"http://shop.example/\" -x\"", true, false, false},
        {PageWindow::WebPopup, L"file:///C:/x?client=1", true, true, false},
        {PageWindow::Game, L"http://p.example/play?client=1", false, false, false},
        {PageWindow::Game, L"http://shop.example/", false, false, false},
        {PageWindow::Activation, L"http://p.example/play?client=1", true, false, false},
        {PageWindow::Activation, L"http://shop.example/", true, false, false},
        {PageWindow::Chat, L"http://shop.example/", true, false, false},
    };
    for (const auto& c : cases) {
        NewWindowAction action = NewWindowRule(c.window, c.url);
        std::string what = std::string(Name(c.window)) + " " + testing::PrintToString(std::wstring(c.url));
        EXPECT_EQ(action.cancel, c.cancel) << what;
        EXPECT_EQ(action.takeGameUrl, c.takeGameUrl) << what;
        EXPECT_EQ(action.openWithShell, c.openWithShell) << what;
    }
}

// Only the chat window cancels the close, and it also sets closeChat.
TEST(PageRules, OnlyTheChatWindowKeepsItsControlWhenThePageCloses) {
    for (PageWindow window : kWindows) {
        WindowClosingAction action = WindowClosingRule(window);
        bool chat = window == PageWindow::Chat;
        EXPECT_EQ(action.cancel, chat) << Name(window);
        EXPECT_EQ(action.closeChat, chat) << Name(window);
    }
}

TEST(PageRules, Keystrokes) {
    // Windows message numbers and virtual-key codes: key down, key up, character, system key down
    // and mouse move, then Escape, F4, F5, F9, Backspace and Tab.
    constexpr unsigned kKeyDown = 0x100, kKeyUp = 0x101, kChar = 0x102, kSysKeyDown = 0x104,
                       kMouseMove = 0x200;
    constexpr uintptr_t kEsc = 0x1B, kF4 = 0x73, kF5 = 0x74, kF9 = 0x78, kBack = 0x08, kTab = 0x09;
    const struct {
        unsigned message;
        uintptr_t wparam;
        // One expected action for the web pop-up and one shared by the activation and chat
        // windows.
        KeyAction webPopup, activationAndChat;
    } cases[] = {
        {kKeyDown, kEsc, KeyAction::Swallow, KeyAction::Swallow},
        {kKeyUp, kEsc, KeyAction::OfferToBrowser, KeyAction::OfferToBrowser},
        {kSysKeyDown, kF4, KeyAction::AskExit, KeyAction::AskExit},
        {kKeyDown, kF4, KeyAction::OfferToBrowser, KeyAction::OfferToBrowser}, // F4 without Alt
        {kKeyDown, kF5, KeyAction::Swallow, KeyAction::OfferToBrowser},
        {kKeyDown, kBack, KeyAction::DialogProcessing, KeyAction::OfferToBrowser},
        {kChar, kBack, KeyAction::DialogProcessing, KeyAction::OfferToBrowser},
        {kMouseMove, kBack, KeyAction::DialogProcessing, KeyAction::OfferToBrowser}, // any message with 8
        {kKeyDown, kTab, KeyAction::OfferToBrowser, KeyAction::OfferToBrowser},
        {kKeyDown, kF9, KeyAction::OfferToBrowser, KeyAction::OfferToBrowser},
    };
    for (const auto& c : cases) {
        std::string what = std::to_string(c.message) + "/" + std::to_string(c.wparam);
        EXPECT_EQ(KeystrokeRule(PageWindow::WebPopup, c.message, c.wparam), c.webPopup) << what;
        EXPECT_EQ(KeystrokeRule(PageWindow::Activation, c.message, c.wparam), c.activationAndChat) << what;
        EXPECT_EQ(KeystrokeRule(PageWindow::Chat, c.message, c.wparam), c.activationAndChat) << what;
        // The game window has rules of its own.
        EXPECT_EQ(KeystrokeRule(PageWindow::Game, c.message, c.wparam), KeyAction::Pass) << what;
    }
}

} // namespace
