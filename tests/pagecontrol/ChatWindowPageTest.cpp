// The chat window on the stand-in platform's chat page, over a plain window that stands in for the
// game window and records what the chat window posts it.
#include <gtest/gtest.h>

#include <cwchar>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/Messages.h"
#include "framework/GdiplusSession.h"
#include "framework/OleSession.h"
#include "game/VipmsgWnd.h"
#include "net/CodePages.h"
#include "tests/win/FakeMainWindow.h"
#include "tests/win/HttpTestServer.h"
#include "tests/win/TestSupport.h"

namespace {

constexpr DWORD kLoadTimeoutMs = 30000;
constexpr RECT kGameRect = {100, 80, 1000, 780};

// Records the messages of the client's range that reach it.
class FakeGameWindow : public CWnd {
public:
    FakeGameWindow() {
        RegisterWindowClass(L"MorvaneFakeGameWindow", CS_HREDRAW | CS_VREDRAW,
                            reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1));
        CreateEx(0, L"MorvaneFakeGameWindow", L"fake game", WS_POPUP | WS_VISIBLE, kGameRect, nullptr);
    }
    int Count(UINT message) const {
        int count = 0;
        for (UINT m : received) count += m == message;
        return count;
    }
    std::vector<UINT> received;

protected:
    LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
        if (message >= WM_USER) {
            received.push_back(message);
            return 0;
        }
        return Default(message, wparam, lparam);
    }
};

struct Capture {
    int width = 0, height = 0;
    std::vector<DWORD> pixels;
    DWORD At(int x, int y) const { return pixels[y * width + x] & 0xFFFFFF; }
    bool SameIn(const Capture& other, const SkinRect& area) const {
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) {
                if (At(x, y) != other.At(x, y)) return false;
            }
        }
        return true;
    }
};

// The window's client pixels as 0xRRGGBB, read from the screen once pending paints are done; with
// repaint, after the whole window has been painted again.
Capture CaptureWindow(HWND window, bool repaint) {
    RedrawWindow(window, nullptr, nullptr, (repaint ? RDW_INVALIDATE : 0) | RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT area = {};
    GetClientRect(window, &area);
    Capture capture;
    capture.width = area.right;
    capture.height = area.bottom;
    capture.pixels = WindowPixels(window, area);
    return capture;
}

// The darkest pixels of an area: the black header lines drawn there.
int DarkPixels(const Capture& c, const SkinRect& area) {
    int dark = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            DWORD p = c.At(x, y);
            dark += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 120;
        }
    }
    return dark;
}

// A thread timer's answer to the exit question, given from inside the message box's own loop.
UINT_PTR g_answerTimer = 0;
void CALLBACK AnswerExitQuestion(HWND, UINT, UINT_PTR, DWORD) {
    if (HWND box = FindWindowW(L"#32770", L"退出提示")) {
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        KillTimer(nullptr, g_answerTimer);
    }
}

class ChatWindowPageTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.Available()) << "no stand-in platform: MORVANE_PLATFORM_SERVER names none";
        ASSERT_TRUE(ole.Start());
        ASSERT_TRUE(gdiplus.Start());
        ASSERT_TRUE(game.m_hWnd);
    }
    void TearDown() override {
        chat.reset();
        Pump(50);
    }

    // Opens the chat page and waits until the page has reported its header.
    CVipmsgWnd* OpenChat(int showOnLoad) {
        chat = CVipmsgWnd::Create(game.m_hWnd, server.Url(L"/chat/?id=1"), showOnLoad);
        if (!chat) return nullptr;
        if (!PumpRoutedUntil([&] { return chat->Online() == 1 && chat->StatusLine() != L"连接客服中..."; },
                             kLoadTimeoutMs)) {
            return nullptr;
        }
        return chat.get();
    }

    ComPtr<IWebBrowser2> Browser() { return chat ? chat->Browser().Browser() : ComPtr<IWebBrowser2>(); }

    // Runs a script in the chat page, as a button of it would.
    void RunScript(const std::wstring& script) {
        ComPtr<IWebBrowser2> browser = Browser();
        ASSERT_TRUE(browser);
        VARIANT address, empty;
        VariantInit(&address);
        VariantInit(&empty);
        V_VT(&address) = VT_BSTR;
        V_BSTR(&address) = SysAllocString((L"javascript:" + script).c_str());
        EXPECT_EQ(browser->Navigate2(&address, &empty, &empty, &empty, &empty), S_OK);
        VariantClear(&address);
    }

    HttpTestServer server{L"MORVANE_PLATFORM_SERVER"};
    COleSession ole;
    CGdiplusSession gdiplus;
    FakeGameWindow game;
    std::unique_ptr<CVipmsgWnd> chat;
};

TEST_F(ChatWindowPageTest, OpensCentredOverTheGameWindowAndTakesTheHeaderFromThePage) {
    for (int showOnLoad : {1, 0}) {
        CVipmsgWnd* window = OpenChat(showOnLoad);
        ASSERT_NE(window, nullptr) << showOnLoad;
        EXPECT_EQ(WideToUtf8(window->StatusLine()), WideToUtf8(L"我正在和[客服小美]聊天"));
        EXPECT_EQ(WideToUtf8(window->SignatureLine()), WideToUtf8(L"耐心解答每一个问题"));
        Pump(300); // the page has loaded: a window asked to show is shown by now
        EXPECT_EQ(IsWindowVisible(window->m_hWnd) != FALSE, showOnLoad == 1);

        EXPECT_EQ(GetAncestor(window->m_hWnd, GA_PARENT), game.m_hWnd);
        EXPECT_TRUE(GetWindowLongW(window->m_hWnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
        RECT rect = {};
        GetWindowRect(window->m_hWnd, &rect);
        EXPECT_EQ(rect.right - rect.left, 494);
        EXPECT_EQ(rect.bottom - rect.top, 551);
        // Centred in the game window's rectangle of 900 x 700, measured from its corner.
        POINT corner = {rect.left, rect.top};
        ScreenToClient(game.m_hWnd, &corner);
        EXPECT_EQ(corner.x, (900 - 494) / 2);
        EXPECT_EQ(corner.y, (700 - 551) / 2);
        HWND browser = GetDlgItem(window->m_hWnd, kChatBrowserId);
        ASSERT_TRUE(browser);
        RECT page = {};
        GetWindowRect(browser, &page);
        EXPECT_EQ(page.top - rect.top, 47);
        EXPECT_EQ(page.bottom - page.top, 551 - 47);
        EXPECT_EQ(game.received.size(), 0u);
        chat.reset();
    }
}

TEST_F(ChatWindowPageTest, EveryWayOfClosingAsksTheGameWindow) {
    const struct {
        const char* name;
        std::wstring script; // empty: the close button
    } cases[] = {
        {"close button", L""},
        {"window.close()", L"window.close()"},
        {"external.CloseWindow()", L"external.CloseWindow()"},
    };
    for (const auto& c : cases) {
        CVipmsgWnd* window = OpenChat(1);
        ASSERT_NE(window, nullptr) << c.name;
        game.received.clear();
        if (c.script.empty()) {
            SkinRect button = window->CloseButton();
            LPARAM at = MAKELPARAM(button.left + 5, button.top + 5);
            window->SendMessage(WM_MOUSEMOVE, 0, at);
            window->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
            EXPECT_EQ(window->CloseState(), 2);
            window->SendMessage(WM_LBUTTONUP, 0, at);
            EXPECT_EQ(window->CloseState(), 0);
        } else {
            RunScript(c.script);
        }
        EXPECT_TRUE(PumpRoutedUntil([&] { return game.Count(WM_CLOSECHAT) > 0; }, kLoadTimeoutMs)) << c.name;
        Pump(200);
        EXPECT_EQ(game.Count(WM_CLOSECHAT), 1) << c.name;
        // The window and its page stay until the game window closes them.
        EXPECT_TRUE(IsWindow(window->m_hWnd)) << c.name;
        EXPECT_TRUE(IsWindow(GetDlgItem(window->m_hWnd, kChatBrowserId))) << c.name;
        chat.reset();
    }
}

TEST_F(ChatWindowPageTest, AnOfflineServiceIsReportedToTheGameWindow) {
    CVipmsgWnd* window = OpenChat(1);
    ASSERT_NE(window, nullptr);
    RunScript(L"external.WD_JAPI('DialogBoxTopInfo', 'undefined|离开|下班了')");
    ASSERT_TRUE(PumpRoutedUntil([&] { return game.Count(kServiceOfflineMessage) == 1; }, kLoadTimeoutMs));
    EXPECT_EQ(window->Online(), 0);
    EXPECT_EQ(WideToUtf8(window->StatusLine()), WideToUtf8(L"客服不在线[离线]"));
    EXPECT_EQ(WideToUtf8(window->SignatureLine()), WideToUtf8(L"耐心解答每一个问题"));
    EXPECT_EQ(game.Count(WM_CLOSECHAT), 0);
}

TEST_F(ChatWindowPageTest, EscIsSwallowedAndNewWindowsOpenNothing) {
    CVipmsgWnd* window = OpenChat(1);
    ASSERT_NE(window, nullptr);
    HWND page = window->Browser().m_hWnd;
    while (HWND child = GetWindow(page, GW_CHILD)) page = child;
    MSG esc = {page, WM_KEYDOWN, VK_ESCAPE, 0};
    EXPECT_TRUE(window->PreTranslateMessage(&esc));
    MSG letter = {page, WM_KEYDOWN, 'A', 0};
    EXPECT_FALSE(window->PreTranslateMessage(&letter));

    // The page control notes in its log the new windows a browser would have opened, and alerts.
    ScratchFolder folder;
    const std::wstring log = folder.Path() + L"pagecontrol.log";
    wchar_t previous[MAX_PATH] = {};
    const bool hadLog = GetEnvironmentVariableW(L"PAGECONTROL_LOG", previous, MAX_PATH) - 1u < MAX_PATH - 1u;
    SetEnvironmentVariableW(L"PAGECONTROL_LOG", log.c_str());
    RunScript(L"window.open('/help/chat-new-window.html'); alert('after')");
    EXPECT_TRUE(PumpRoutedUntil([&] { return ReadWholeFile(log).find("alert: after") != std::string::npos; },
                                kLoadTimeoutMs));
    SetEnvironmentVariableW(L"PAGECONTROL_LOG", hadLog ? previous : nullptr);
    EXPECT_EQ(ReadWholeFile(log).find("chat-new-window"), std::string::npos) << ReadWholeFile(log);
    EXPECT_TRUE(IsWindow(window->m_hWnd));
    EXPECT_EQ(game.received.size(), 0u);
}

TEST_F(ChatWindowPageTest, AltF4AsksWhetherToQuitTheWholeClient) {
    FakeMainWindow main;
    CVipmsgWnd* window = OpenChat(1);
    ASSERT_NE(window, nullptr);
    HWND page = window->Browser().m_hWnd;
    while (HWND child = GetWindow(page, GW_CHILD)) page = child;
    g_answerTimer = SetTimer(nullptr, 0, 50, AnswerExitQuestion);
    MSG altF4 = {page, WM_SYSKEYDOWN, VK_F4, 0};
    EXPECT_TRUE(window->PreTranslateMessage(&altF4));
    KillTimer(nullptr, g_answerTimer);
    // OK closes the main window, not the chat window or the game window.
    EXPECT_EQ(main.Count(WM_CLOSE), 1);
    EXPECT_EQ(game.received.size(), 0u);
    EXPECT_TRUE(IsWindow(window->m_hWnd));
}

TEST_F(ChatWindowPageTest, TheCloseButtonShowsHoverAndPressedLooks) {
    CVipmsgWnd* window = OpenChat(1);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(PumpRoutedUntil([&] { return IsWindowVisible(window->m_hWnd) != FALSE; }, kLoadTimeoutMs));
    const SkinRect button = window->CloseButton();
    EXPECT_EQ(button, (SkinRect{454, 2, 494, 22}));

    Capture normal = CaptureWindow(window->m_hWnd, true);
    // The header lines are drawn in black over the header image.
    EXPECT_GT(DarkPixels(normal, SkinRect{65, 8, 300, 26}), 20);
    EXPECT_GT(DarkPixels(normal, SkinRect{67, 28, 300, 46}), 20);

    window->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(button.left + 10, button.top + 10));
    EXPECT_EQ(window->CloseState(), 1);
    // Only what the window itself marked for repainting changes.
    Capture hover = CaptureWindow(window->m_hWnd, false);
    EXPECT_FALSE(hover.SameIn(normal, button));
    EXPECT_TRUE(hover.SameIn(normal, SkinRect{0, 0, button.left, 47})); // only the button changed

    window->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(button.left + 10, button.top + 10));
    Capture pressed = CaptureWindow(window->m_hWnd, false);
    EXPECT_FALSE(pressed.SameIn(hover, button));
    EXPECT_FALSE(pressed.SameIn(normal, button));

    // Leaving the button gives the normal look back, and a release there closes nothing.
    window->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(200, 30));
    EXPECT_EQ(window->CloseState(), 0);
    window->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(200, 30));
    Capture after = CaptureWindow(window->m_hWnd, false);
    EXPECT_TRUE(after.SameIn(normal, button));
    Pump(100);
    EXPECT_EQ(game.Count(WM_CLOSECHAT), 0);
}

TEST_F(ChatWindowPageTest, ItsImagesAndFontsGoWithTheWindow) {
    CVipmsgWnd* window = OpenChat(0);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->Skin().Loaded());
    window->DestroyWindow();
    EXPECT_FALSE(window->Skin().Loaded());
}

TEST_F(ChatWindowPageTest, OnlyWebAddressesAreOpened) {
    for (const wchar_t* address : {L"file:///C:/windows/win.ini", L"javascript:alert(1)", L"", L"about:blank"}) {
        EXPECT_EQ(CVipmsgWnd::Create(game.m_hWnd, address, 1), nullptr) << WideToUtf8(address);
    }
    EXPECT_EQ(CVipmsgWnd::Create(nullptr, server.Url(L"/chat/"), 1), nullptr);
}

// Holds the chat window on screen for a screenshot when PAGECONTROL_HOLD_MS is set (not a check).
TEST_F(ChatWindowPageTest, TheChatWindowStaysOnScreenWhenAsked) {
    wchar_t hold[16] = {};
    if (GetEnvironmentVariableW(L"PAGECONTROL_HOLD_MS", hold, 16) == 0) GTEST_SKIP() << "PAGECONTROL_HOLD_MS not set";
    CVipmsgWnd* window = OpenChat(1);
    ASSERT_NE(window, nullptr);
    SkinRect button = window->CloseButton();
    window->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(button.left + 10, button.top + 10));
    PumpRoutedUntil([] { return false; }, static_cast<DWORD>(_wtoi(hold)));
}

} // namespace
