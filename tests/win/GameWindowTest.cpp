// The game window under Wine with the system's own browser control (no page renders here): what the
// player's clicks, keys and the frame do, and how it comes and goes with the main window.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <functional>

#include "app/Messages.h"
#include "framework/GdiplusSession.h"
#include "framework/OleSession.h"
#include "game/CacheCleaner.h"
#include "game/GameLauncher.h"
#include "game/ViduzGame.h"
#include "tests/win/FakeMainWindow.h"
#include "tests/win/TestSupport.h"
#include "web/JihuoWnd.h"

namespace {

int leaveQuestions = 0;
bool leaveAnswer = false;
bool CountingLeaveQuestion(HWND) {
    ++leaveQuestions;
    return leaveAnswer;
}

constexpr RECT kWorkArea = {0, 0, 1600, 860};
RECT TestWorkArea() { return kWorkArea; }

std::unique_ptr<CViduzGame> MakeQuietGame(IMainWindow& main) {
    auto game = std::make_unique<CViduzGame>(main);
    game->SetLeaveQuestion(CountingLeaveQuestion);
    return game;
}

// A game window whose browser cannot be made.
class BrowserlessGame : public CViduzGame {
public:
    using CViduzGame::CViduzGame;

protected:
    bool CreateBrowser(const RECT&) override { return false; }
};
std::unique_ptr<CViduzGame> MakeBrowserlessGame(IMainWindow& main) { return std::make_unique<BrowserlessGame>(main); }

LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

RECT WindowRect(HWND window) {
    RECT r = {};
    GetWindowRect(window, &r);
    return r;
}

bool IsWorkArea(HWND window) {
    RECT r = WindowRect(window);
    return EqualRect(&r, &kWorkArea) != FALSE;
}

// Answers the clearing's final message box whenever it shows; counts the answers.
int DismissClearedMessages() {
    int dismissed = 0;
    while (HWND box = FindWindowW(L"#32770", kClearedCaption)) {
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        Pump(50);
        ++dismissed;
        if (dismissed > 10) break;
    }
    return dismissed;
}

// Waits for a clearing to end, answering its message.
bool FinishClearing(DWORD timeoutMs = 60000) {
    if (!PumpUntil([] { return !IsCacheClearingRunning(); }, timeoutMs)) return false;
    return PumpUntil([] { return DismissClearedMessages() > 0; }, 5000);
}

class GameWindowTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ole.Start());
        ASSERT_TRUE(gdiplus.Start());
        main.state.gameUrl = L"about:blank";
        main.state.serverName = L"双线一区";
        SetGameWindowFactory(MakeQuietGame);
        CViduzGame::SetWorkAreaSource(TestWorkArea);
        leaveQuestions = 0;
        leaveAnswer = false;
    }
    void TearDown() override {
        CloseGameWindow(main);
        SetGameWindowFactory(nullptr);
        CViduzGame::SetWorkAreaSource(nullptr);
        Pump(30);
    }

    CViduzGame* Open() {
        if (!OpenGameWindow(main)) return nullptr;
        return TheGameWindow();
    }

    // Moves onto a client point and clicks there with the left button.
    void Click(CViduzGame* game, int x, int y) {
        game->SendMessage(WM_MOUSEMOVE, 0, At(x, y));
        game->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
        game->SendMessage(WM_LBUTTONUP, 0, At(x, y));
    }
    POINT Centre(const SkinRect& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

    COleSession ole;
    CGdiplusSession gdiplus;
    FakeMainWindow main;
};

TEST_F(GameWindowTest, OpensMaximizedToTheWorkAreaAndRestoresToItsPlace) {
    main.state.maximized = 1;
    CViduzGame* game = Open();
    ASSERT_TRUE(game);
    EXPECT_EQ(main.state.gameWindow, game->m_hWnd);
    EXPECT_TRUE(IsWindowVisible(game->m_hWnd));
    EXPECT_TRUE(IsWorkArea(game->m_hWnd));
    EXPECT_EQ(game->Width(), 1600);
    EXPECT_EQ(game->Height(), 860);
    wchar_t title[64] = {};
    GetWindowTextW(game->m_hWnd, title, 64);
    EXPECT_STREQ(title, L"kivMorvane");
    // The browser lies under the caption, inside the 3-pixel frame.
    RECT browser = WindowRect(game->Browser().m_hWnd);
    EXPECT_EQ(browser.left, 3);
    EXPECT_EQ(browser.top, 30);
    EXPECT_EQ(browser.right, 1600 - 3);
    EXPECT_EQ(browser.bottom, 860 - 3);
    EXPECT_EQ(game->Buttons()[kCloseButton].right, 1600 - 3);

    // A double click on the caption restores the rectangle the window was made with.
    const GameWindowPlacement place = PlaceGameWindow(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    game->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, At(200, 12));
    EXPECT_EQ(main.state.maximized, 0);
    RECT restored = WindowRect(game->m_hWnd);
    EXPECT_EQ(restored.left, place.x);
    EXPECT_EQ(restored.top, place.y);
    EXPECT_EQ(restored.right - restored.left, place.width);
    EXPECT_EQ(restored.bottom - restored.top, place.height);
    EXPECT_EQ(game->Buttons()[kCloseButton].right, place.width - 3);
    // And the maximize button maximizes again.
    POINT maximize = Centre(game->Buttons()[kMaximizeButton]);
    Click(game, maximize.x, maximize.y);
    EXPECT_EQ(main.state.maximized, 1);
    EXPECT_TRUE(IsWorkArea(game->m_hWnd));

    // Opening again while one is open keeps that one.
    HWND first = game->m_hWnd;
    EXPECT_TRUE(OpenGameWindow(main));
    EXPECT_EQ(main.state.gameWindow, first);
}

TEST_F(GameWindowTest, OpensAtItsComputedPlaceWhenNotMaximized) {
    main.state.maximized = 0;
    CViduzGame* game = Open();
    ASSERT_TRUE(game);
    const GameWindowPlacement place = PlaceGameWindow(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    RECT r = WindowRect(game->m_hWnd);
    EXPECT_EQ(r.left, place.x);
    EXPECT_EQ(r.top, place.y);
    EXPECT_EQ(r.right - r.left, place.width);
    EXPECT_EQ(r.bottom - r.top, place.height);
    MINMAXINFO info = {};
    game->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 1050);
    EXPECT_EQ(info.ptMinTrackSize.y, 700);
    // The frame: edges and corners in screen coordinates, the caption's inside left alone.
    const struct {
        int x, y;
        LRESULT hit;
    } cases[] = {
        {r.left + 1, r.top + 300, HTLEFT},        {r.right - 1, r.top + 300, HTRIGHT},
        {r.left + 300, r.top + 1, HTTOP},         {r.left + 300, r.bottom - 1, HTBOTTOM},
        {r.left, r.top, HTTOPLEFT},               {r.right - 1, r.bottom - 1, HTBOTTOMRIGHT},
        {r.left + 300, r.top + 300, HTCLIENT},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(game->SendMessage(WM_NCHITTEST, 0, At(c.x, c.y)), c.hit) << c.x - r.left << "," << c.y - r.top;
    }
    // A window resized from its edge follows with its caption and browser.
    SetWindowPos(game->m_hWnd, nullptr, 0, 0, 1100, 720, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(game->Buttons()[kCloseButton].right, 1100 - 3);
    EXPECT_EQ(game->Buttons()[kExitButton].left, 1100 - 324);
    RECT browser;
    GetClientRect(game->Browser().m_hWnd, &browser);
    EXPECT_EQ(browser.right, 1100 - 6);
    EXPECT_EQ(browser.bottom, 720 - 33);
}

TEST_F(GameWindowTest, AWindowWithoutBrowserIsNotKept) {
    SetGameWindowFactory(MakeBrowserlessGame);
    EXPECT_FALSE(OpenGameWindow(main));
    EXPECT_EQ(main.state.gameWindow, nullptr);
    EXPECT_EQ(TheGameWindow(), nullptr);
    EXPECT_EQ(FindWindowW(L"MorvaneGameWindow", nullptr), nullptr);
    CloseGameWindow(main); // harmless
}

// Every way of leaving asks first and goes through the main window; Cancel changes nothing.
TEST_F(GameWindowTest, LeavingAsksAndGoesThroughTheMainWindow) {
    main.state.maximized = 0;
    CViduzGame* game = Open();
    ASSERT_TRUE(game);
    HWND window = game->m_hWnd;
    struct Way {
        const char* name;
        std::function<void()> leave;
    } ways[] = {
        {"exit button", [&] { POINT p = Centre(game->Buttons()[kExitButton]); Click(game, p.x, p.y); }},
        {"close button", [&] { POINT p = Centre(game->Buttons()[kCloseButton]); Click(game, p.x, p.y); }},
        {"Alt+F4", [&] { game->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    for (const Way& way : ways) {
        for (bool answer : {false, true}) {
            leaveQuestions = 0;
            leaveAnswer = answer;
            main.received.clear();
            way.leave();
            Pump(50);
            EXPECT_EQ(leaveQuestions, 1) << way.name;
            EXPECT_EQ(main.Count(WM_BACKTOPORTAL), answer ? 1 : 0) << way.name << " answer " << answer;
            EXPECT_TRUE(IsWindow(window)) << way.name << ": the main window closes it, not the window itself";
        }
    }
    // A release that was not pressed on the close button does nothing.
    leaveQuestions = 0;
    POINT close = Centre(game->Buttons()[kCloseButton]);
    game->SendMessage(WM_MOUSEMOVE, 0, At(close.x, close.y));
    game->SendMessage(WM_LBUTTONUP, 0, At(close.x, close.y));
    EXPECT_EQ(leaveQuestions, 0);

    // The main window's way: closing leaves no window and nothing in the state.
    CloseGameWindow(main);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(main.state.gameWindow, nullptr);
    EXPECT_EQ(TheGameWindow(), nullptr);
}

TEST_F(GameWindowTest, KeysAndRightClicksAreTakenBeforeThePage) {
    CViduzGame* game = Open();
    ASSERT_TRUE(game);
    HWND page = game->Browser().m_hWnd;
    MSG escape = {page, WM_KEYDOWN, VK_ESCAPE, 0};
    EXPECT_TRUE(game->PreTranslateMessage(&escape));
    MSG f9 = {page, WM_KEYDOWN, VK_F9, 0};
    EXPECT_FALSE(game->PreTranslateMessage(&f9)) << "F9 reloads and goes on as usual";
    MSG letter = {page, WM_KEYDOWN, 'A', 0};
    EXPECT_FALSE(game->PreTranslateMessage(&letter));
    for (UINT message : {WM_RBUTTONDOWN, WM_RBUTTONUP}) {
        MSG right = {page, message, MK_SHIFT, At(5, 5)};
        EXPECT_TRUE(game->PreTranslateMessage(&right)) << message;
    }
}

TEST_F(GameWindowTest, TheBindButtonAnimatesWithinItsImageUntilBound) {
    main.state.bindDone = 0;
    CViduzGame* game = Open();
    ASSERT_TRUE(game);
    EXPECT_EQ(game->BindButton(), BindButtonRect(game->Width(), true));
    ASSERT_TRUE(PumpUntil([&] { return game->BindAnimating(); }, 2000));
    int highest = 0;
    bool wrapped = false;
    PumpUntil([&] {
        highest = std::max(highest, game->BindFrame());
        wrapped = wrapped || (highest > 0 && game->BindFrame() == 0);
        return wrapped;
    }, 4000);
    EXPECT_TRUE(wrapped);
    EXPECT_EQ(highest, 8) << "image 128 holds nine strips of 24 rows";

    main.state.bindDone = 1;
    ASSERT_TRUE(PumpUntil([&] { return !game->BindAnimating(); }, 3000));
    EXPECT_EQ(game->BindButton(), kHiddenBindButton);
}

TEST_F(GameWindowTest, NoBindButtonOnceBound) {
    main.state.bindDone = 1;
    CViduzGame* game = Open();
    ASSERT_TRUE(game);
    Pump(400);
    EXPECT_EQ(game->BindButton(), kHiddenBindButton);
    EXPECT_FALSE(game->BindAnimating());
}

TEST_F(GameWindowTest, TheBindButtonWaitsForTheWindowToBeShown) {
    main.state.bindDone = 0;
    CViduzGame* game = Open();
    ASSERT_TRUE(game);
    game->ShowWindow(SW_HIDE); // the boss key hid it
    Pump(500);
    EXPECT_FALSE(game->BindAnimating());
    game->ShowWindow(SW_SHOW);
    EXPECT_TRUE(PumpUntil([&] { return game->BindAnimating(); }, 1000));
}

TEST_F(GameWindowTest, TheBindButtonOpensOneActivationPopupThatItsPageCloses) {
    main.state.bindDone = 0;
    CViduzGame* game = Open();
    ASSERT_TRUE(game);
    POINT bind = Centre(game->BindButton());
    Click(game, bind.x, bind.y);
    CJihuoWnd* popup = game->ActivationPopup();
    ASSERT_TRUE(popup);
    HWND popupWindow = popup->m_hWnd;
    EXPECT_EQ(GetParent(popupWindow), game->m_hWnd);
    EXPECT_FALSE(IsWindowVisible(popupWindow)) << "shown only once its page has loaded";
    EXPECT_NE(GetWindowLongW(popupWindow, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    Click(game, bind.x, bind.y);
    EXPECT_EQ(game->ActivationPopup(), popup) << "a second click opens nothing new";

    // Right clicks in the pop-up go on to the game window.
    MSG right = {popupWindow, WM_RBUTTONDOWN, 0, 0};
    EXPECT_FALSE(popup->PreTranslateMessage(&right));
    MSG escape = {popupWindow, WM_KEYDOWN, VK_ESCAPE, 0};
    EXPECT_TRUE(popup->PreTranslateMessage(&escape));

    // The page binds the account and closes the pop-up.
    popup->OnAccountBindSuccess(L"1");
    EXPECT_EQ(main.state.bindDone, 1);
    popup->OnApiClose();
    ASSERT_TRUE(PumpUntil([&] { return game->ActivationPopup() == nullptr; }, 2000));
    EXPECT_FALSE(IsWindow(popupWindow));
}

TEST_F(GameWindowTest, TheBossKeyTooltipNamesTheKey) {
    main.state.hotKeyName = L"Ctrl + F10";
    CViduzGame* game = Open();
    ASSERT_TRUE(game);
    POINT boss = Centre(game->Buttons()[kBossKeyButton]);
    game->SendMessage(WM_MOUSEMOVE, 0, At(boss.x, boss.y));
    EXPECT_EQ(game->ButtonStates()[kBossKeyButton], 1);
    HWND tooltip = FindWindowExW(nullptr, nullptr, L"tooltips_class32", nullptr);
    bool found = false;
    for (; tooltip; tooltip = FindWindowExW(nullptr, tooltip, L"tooltips_class32", nullptr)) {
        if (GetWindow(tooltip, GW_OWNER) != game->m_hWnd) continue;
        wchar_t text[64] = {};
        TOOLINFOW tool = {};
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        tool.hwnd = game->m_hWnd;
        tool.uId = reinterpret_cast<UINT_PTR>(game->m_hWnd);
        tool.lpszText = text;
        SendMessageW(tooltip, TTM_GETTEXTW, 64, reinterpret_cast<LPARAM>(&tool));
        EXPECT_STREQ(text, L"Ctrl + F10");
        found = true;
    }
    EXPECT_TRUE(found);
    // Moving off every button clears every hover.
    game->SendMessage(WM_MOUSEMOVE, 0, At(400, 400));
    for (int state : game->ButtonStates()) EXPECT_EQ(state, 0);
}

// Closing the window while its spinner turns and a clearing runs: nothing waits long, nothing
// touches the gone window, and the worker ends on its own.
TEST_F(GameWindowTest, ClosingDuringAClearingLeavesNoThreadBehind) {
    // One clearing first, so that what the libraries keep for themselves is already there.
    ASSERT_TRUE(StartCacheClearing());
    ASSERT_TRUE(FinishClearing());
    Pump(300);
    const int before = ThreadsOfThisProcess();

    CViduzGame* game = Open();
    ASSERT_TRUE(game);
    POINT clear = Centre(game->Buttons()[kClearCacheButton]);
    Click(game, clear.x, clear.y);
    EXPECT_TRUE(game->IsClearing());
    Click(game, clear.x, clear.y); // a second click while it runs starts nothing
    EXPECT_TRUE(PumpUntil([&] { return game->SpinnerFrame() >= 2; }, 2000));
    EXPECT_FALSE(StartCacheClearing()) << "one clearing at a time in the process";

    DWORD start = GetTickCount();
    CloseGameWindow(main);
    EXPECT_LT(GetTickCount() - start, 500u);
    ASSERT_TRUE(FinishClearing());
    EXPECT_TRUE(PumpUntil([&] { return ThreadsOfThisProcess() <= before; }, 5000))
        << ThreadsOfThisProcess() << " threads, " << before << " before";
}

TEST_F(GameWindowTest, TheSpinnerStopsAfterTheClearing) {
    CViduzGame* game = Open();
    ASSERT_TRUE(game);
    POINT clear = Centre(game->Buttons()[kClearCacheButton]);
    Click(game, clear.x, clear.y);
    ASSERT_TRUE(game->IsClearing());
    ASSERT_TRUE(PumpUntil([&] { return !game->IsClearing() && game->SpinnerFrame() < 0; }, 60000));
    ASSERT_TRUE(FinishClearing());
    // A new clearing may start from the button again.
    Click(game, clear.x, clear.y);
    EXPECT_TRUE(game->IsClearing());
    FinishClearing();
}

} // namespace
