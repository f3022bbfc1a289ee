// The game window on the stand-in platform's real game page: F9, right clicks and the loadgame
// address, seen in the requests the platform logs.
#include <gtest/gtest.h>

#include <exdisp.h>

#include <functional>
#include <string>

#include "framework/GdiplusSession.h"
#include "framework/OleSession.h"
#include "game/GameLauncher.h"
#include "game/ViduzGame.h"
#include "tests/win/FakeMainWindow.h"
#include "tests/win/HttpTestServer.h"
#include "tests/win/TestSupport.h"

namespace {

// Upper bound in milliseconds (30 seconds) for every wait on a page load or a logged request in
// these tests.
constexpr DWORD kLoadTimeoutMs = 30000;

// The innermost window of the page control, where the page's own input arrives.
HWND PageWindow(CViduzGame* game) {
    // Starts at the browser's host window and keeps taking the first child (the top of the Z
    // order) until a window has none. That leaf is where the page's own key and mouse input
    // arrives.
    HWND page = game->Browser().m_hWnd;
    while (HWND child = GetWindow(page, GW_CHILD)) page = child;
    return page;
}

class GameWindowPageTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.Available()) << "no stand-in platform: MORVANE_PLATFORM_SERVER names none";
        ASSERT_TRUE(ole.Start());
        ASSERT_TRUE(gdiplus.Start());
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        // The mark is the tick count followed by the test name, e.g. "52331F9ReloadsTheGamePage".
        // Counting log lines that carry it ignores requests left in the server log by other tests
        // or by earlier runs.
        mark = std::to_string(GetTickCount()) + info->name();
        // The narrow mark is widened char by char, which keeps its text only while the test name
        // is ASCII.
        main.state.gameUrl = server.Url(L"/game/play/?server=7&mark=" + std::wstring(mark.begin(), mark.end()));
        main.state.serverName = L"双线七区";
        main.state.maximized = 0;
    }
    void TearDown() override {
        // Pumping after the close lets the window's destruction messages run before the next test
        // opens its own window.
        CloseGameWindow(main);
        Pump(50);
    }

    int GameRequests() const { return server.LinesWith("mark=" + mark); }

    CViduzGame* OpenAndLoad() {
        if (!OpenGameWindow(main)) return nullptr;
        CViduzGame* game = TheGameWindow();
        // Both conditions are needed because the server can log the request before the browser has
        // a document for it. A failed open or a timeout gives null, which each test asserts on.
        if (!PumpRoutedUntil([&] { return GameRequests() >= 1 && HasDocument(game); }, kLoadTimeoutMs)) return nullptr;
        return game;
    }

    bool HasDocument(CViduzGame* game) {
        ComPtr<IDispatch> document;
        auto browser = game->Browser().Browser();
        return browser && SUCCEEDED(browser->get_Document(&document)) && document;
    }

    HttpTestServer server{L"MORVANE_PLATFORM_SERVER"};
    COleSession ole;
    CGdiplusSession gdiplus;
    FakeMainWindow main;
    std::string mark;
};

TEST_F(GameWindowPageTest, F9ReloadsTheGamePage) {
    CViduzGame* game = OpenAndLoad();
    ASSERT_TRUE(game);
    const int before = GameRequests();
    // The key goes to the innermost page window, so it takes a real key press's route. Exactly one
    // new request must follow.
    PostMessageW(PageWindow(game), WM_KEYDOWN, VK_F9, 0);
    EXPECT_TRUE(PumpRoutedUntil([&] { return GameRequests() == before + 1; }, kLoadTimeoutMs));
    // Esc is swallowed: no reload, the window stays.
    PostMessageW(PageWindow(game), WM_KEYDOWN, VK_ESCAPE, 0);
    // This gives a wrongly started reload 300 ms to reach the server log before the count is
    // checked.
    Pump(300);
    EXPECT_EQ(GameRequests(), before + 1);
    EXPECT_TRUE(IsWindow(game->m_hWnd));
}

TEST_F(GameWindowPageTest, RightClicksReachThePagesClientCallJs) {
    CViduzGame* game = OpenAndLoad();
    ASSERT_TRUE(game);
    SetCursorPos(400, 300);
    POINT cursor = {};
    // The cursor is read back because SetCursorPos may leave it elsewhere. The expected arguments
    // use this real position, not the (20, 20) carried in the posted message.
    GetCursorPos(&cursor);
    const struct {
        UINT message;
        WPARAM keys;
        std::string args;
    } cases[] = {
        {WM_RBUTTONDOWN, MK_RBUTTON, "2," + std::to_string(cursor.x) + "," + std::to_string(cursor.y) + ",0"},
        {WM_RBUTTONUP, MK_SHIFT, "3," + std::to_string(cursor.x) + "," + std::to_string(cursor.y) + ",1"},
    };
    for (const auto& c : cases) {
        const int loads = GameRequests();
        PostMessageW(PageWindow(game), c.message, c.keys, MAKELPARAM(20, 20));
        // The whole server log is searched for the JSON fragment the page sent, so spacing and
        // quoting must match the logged form exactly.
        EXPECT_TRUE(PumpRoutedUntil([&] { return server.Log().find("\"args\": [\"" + c.args + "\"]") != std::string::npos; },
                                    kLoadTimeoutMs))
            << c.args;
        EXPECT_NE(server.Log().find("\"types\": [\"number,number\"]"), std::string::npos);
        // The page goes back to itself after reporting; wait for it before the next click.
        ASSERT_TRUE(PumpRoutedUntil([&] { return GameRequests() > loads && HasDocument(game); }, kLoadTimeoutMs));
    }
}

TEST_F(GameWindowPageTest, LoadGameAddressesLoadTheirHttpPart) {
    CViduzGame* game = OpenAndLoad();
    ASSERT_TRUE(game);
    // The target's mark is "loadgame" plus the test's mark, so its request is counted apart from
    // the game page's loads, whose lines hold "mark=" directly followed by the test's mark.
    std::wstring target = server.Url(L"/game/play/?server=9&mark=loadgame" + std::wstring(mark.begin(), mark.end()));
    game->Browser().Navigate(L"client://loadgame/" + target);
    EXPECT_TRUE(PumpRoutedUntil([&] { return server.LinesWith("mark=loadgame" + mark) == 1; }, kLoadTimeoutMs));
}

// Holds the game window on screen for a screenshot when PAGECONTROL_HOLD_MS is set (not a check).
TEST_F(GameWindowPageTest, TheGameWindowStaysOnScreenWhenAsked) {
    wchar_t hold[16] = {};
    // The value has at most 15 characters. _wtoi turns a non-numeric value into 0, which ends the
    // hold at once.
    if (GetEnvironmentVariableW(L"PAGECONTROL_HOLD_MS", hold, 16) == 0) GTEST_SKIP() << "PAGECONTROL_HOLD_MS not set";
    main.state.bindDone = 0;
    main.state.hotKeyName = L"Ctrl + F10";
    CViduzGame* game = OpenAndLoad();
    ASSERT_TRUE(game);
    POINT boss = {(game->Buttons()[kBossKeyButton].left + 5), 10};
    game->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(boss.x, boss.y));
    // The condition never holds, so this pumps for the whole hold time and keeps the window
    // responsive.
    PumpRoutedUntil([] { return false; }, static_cast<DWORD>(_wtoi(hold)));
}

} // namespace
