// The main window created in this process with its real skin, menus and templates: placement, the
// drawn frames, clicks and the exit question, close or exit, the settings written back, the tray.
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <vector>

#include "app/ConfigKeys.h"
#include "app/Messages.h"
#include "app/ProfileFile.h"
#include "game/GameLauncher.h"
#include "game/ViduzGame.h"
#include "tests/win/ModalScript.h"
#include "tests/win/TestSupport.h"
#include "ui/MainWnd.h"
#include "ui/MainWndRules.h"
#include "ui/SettingsLauncher.h"
#include "ui/TrayIcon.h"
#include "web/WebDlg.h"

namespace {

// Packs client coordinates into the LPARAM that mouse messages carry; every point used here is
// small and positive, so it fits the 16 bits per axis.
LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

// Each test builds a real CMainWnd whose seams point at a scratch folder and at the fields below.
// A test can set the network state and the exit answer, and it can read every frame the window
// draws. TearDown destroys any window still left and checks that the destruction cleared the
// published main window.
class MainWndTest : public testing::Test {
protected:
    void TearDown() override {
        // window is never cleared after an exit, so it may hold a stale handle; IsWindow keeps
        // DestroyWindow off it.
        if (window && IsWindow(window)) DestroyWindow(window);
        EXPECT_EQ(TheMainWindow(), nullptr) << "a destroyed main window unpublishes itself";
    }

    // Rewrites the whole static.ini with only the [mrvn] section. Lines must carry their own CRLF,
    // and no earlier case's keys survive.
    void WriteSettings(const std::string& lines) {
        ASSERT_TRUE(WriteTextFile(scratch.Path() + L"static.ini", "[mrvn]\r\n" + lines));
    }
    std::wstring Setting(const wchar_t* key) {
        // "<missing>" as the default tells an absent key apart from one stored empty.
        return ReadProfileText(scratch.Path() + L"static.ini", L"mrvn", key, L"<missing>");
    }

    // Creates the window as the application does for an ordinary start, and shows it.
    CMainWnd* Create(int startMode = -1, bool show = true) {
        // Each seam captures this, so the fixture must outlive the window; TearDown destroys it
        // first. askExit counts the question, runs duringQuestion while it is still "open" so a
        // test can re-enter the window, and then returns answer.
        MainWndSeams seams;
        seams.programFolder = scratch.Path();
        seams.networkAlive = [this] { return networkUp; };
        seams.askExit = [this] {
            ++questions;
            if (duringQuestion) duringQuestion();
            return answer;
        };
        seams.frameObserver = [this](const uint32_t* pixels, int width, int height) {
            // The size_t cast keeps width*height out of int arithmetic. The frame is copied so
            // that later checks compare it against an earlier snapshot.
            frame.assign(pixels, pixels + static_cast<size_t>(width) * height);
            frameWidth = width;
            ++frames;
        };
        auto* main = new CMainWnd(startMode, std::move(seams));
        window = main->GetSafeHwnd();
        // Without an HWND the object is deleted here; the tests never delete an object this
        // returns.
        if (!window) {
            delete main;
            return nullptr;
        }
        // With show false the window starts hidden, which the hidden-start test needs so that the
        // first show happens later.
        if (show) ShowWindow(window, SW_SHOW);
        return main;
    }

    // The move comes before the release because a release over a button that was not hovered is no
    // click.
    void Click(int x, int y) {
        SendMessageW(window, WM_MOUSEMOVE, 0, At(x, y));
        SendMessageW(window, WM_LBUTTONUP, 0, At(x, y));
    }

    // Indexes the last observed frame row by row, with frameWidth as the stride. It is valid only
    // after a frame has been drawn and for points inside it.
    uint32_t Pixel(int x, int y) const { return frame[static_cast<size_t>(y) * frameWidth + x]; }

    ScratchFolder scratch;
    HWND window = nullptr;
    // networkUp and answer are what the seams report. questions counts exit questions, and frames
    // counts drawn frames so that a test can tell whether a message redrew.
    bool networkUp = false;
    bool answer = true;
    int questions = 0;
    std::function<void()> duringQuestion;
    std::vector<uint32_t> frame;
    int frameWidth = 0;
    int frames = 0;
};

TEST_F(MainWndTest, ItIsCentredAtTheSkinsSizeLayeredAndPublished) {
    CMainWnd* main = Create();
    ASSERT_TRUE(main);
    RECT frameRect = {};
    GetWindowRect(window, &frameRect);
    // The expected origin comes from the real screen size, so the check holds at any resolution.
    Point origin = CentredOrigin(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), 1155, 687);
    EXPECT_EQ(frameRect.left, origin.x);
    EXPECT_EQ(frameRect.top, origin.y);
    EXPECT_EQ(frameRect.right - frameRect.left, 1155);
    EXPECT_EQ(frameRect.bottom - frameRect.top, 687);
    wchar_t title[64] = {};
    GetWindowTextW(window, title, 64);
    EXPECT_STREQ(title, L"kivMorvane");
    // Layered and without a caption, the window draws its own frame, and the frames are captured
    // through the observer.
    EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LAYERED);
    EXPECT_EQ(GetWindowLongW(window, GWL_STYLE) & WS_CAPTION, 0);
    EXPECT_EQ(TheMainWindow(), static_cast<IMainWindow*>(main));
    // networkUp starts false, so creation makes no portal.
    EXPECT_EQ(ThePortalWindow(), nullptr) << "no network: no portal window";
    EXPECT_EQ(frameWidth, 1155);
}

TEST_F(MainWndTest, TheFirstStartSplitsTheFileNameAndLaterStartsReadTheStoredIdentity) {
    // Without start=1, the file name is split at its first underscore: "abc_12.exe" gives uid
    // "abc" and suid "12", "a_b_c.exe" gives "a" and "b_c", and "abc.exe" gives an empty suid. An
    // empty hotkey gives -1 and keeps the stored hotName. With start=1 the stored uid is kept and
    // filename is read as the suid.
    const struct {
        std::string settings;
        const wchar_t *uid, *suid;
        const wchar_t *hotKeyName;
        long hotKey;
    } cases[] = {
        {"filename=abc_12.exe\r\n", L"abc", L"12", L"F10", 121},
        {"filename=a_b_c.exe\r\nhotkey=\r\nhotName=x\r\n", L"a", L"b_c", L"x", -1},
        {"filename=abc.exe\r\n", L"abc", L"", L"F10", 121},
        {"start=1\r\nuid=kept\r\nfilename=77\r\n", L"kept", L"77", L"F10", 121},
    };
    // Each case destroys its window before the next, so only one main window is ever published,
    // and WriteSettings gives each case a fresh file.
    for (const auto& c : cases) {
        WriteSettings(c.settings);
        CMainWnd* main = Create(-1, false);
        ASSERT_TRUE(main);
        EXPECT_EQ(main->State().uid, c.uid);
        EXPECT_EQ(main->State().suid, c.suid);
        EXPECT_EQ(main->State().hotKey, c.hotKey);
        EXPECT_EQ(main->State().hotKeyName, c.hotKeyName);
        EXPECT_EQ(Setting(L"start"), L"1");
        EXPECT_EQ(Setting(L"uid"), c.uid);
        EXPECT_EQ(Setting(L"filename"), c.suid);
        DestroyWindow(window);
    }
}

TEST_F(MainWndTest, HoveringAButtonRedrawsItsCellWithPremultipliedAlpha) {
    ASSERT_TRUE(Create());
    std::vector<uint32_t> normal = frame;
    // In premultiplied ARGB no colour channel may exceed the alpha in the top byte, and every
    // pixel of the first frame is checked for this.
    for (uint32_t pixel : normal) {
        uint32_t alpha = pixel >> 24;
        ASSERT_LE((pixel >> 16) & 0xFF, alpha);
        ASSERT_LE((pixel >> 8) & 0xFF, alpha);
        ASSERT_LE(pixel & 0xFF, alpha);
    }
    // Each button must draw exactly one new frame when hovered, change more than a tenth of its
    // cell (with integer division, a 40×20 cell must change over 80 pixels), and leave the point
    // (300,400) untouched. 1155 is the row stride of the skin-sized frame.
    for (int button : {kMainCloseButton, kMainMinimizeButton, kMainHomeButton, kMainPayButton, kMainServiceButton, kMainForumButton}) {
        const SkinRect& r = kMainButtonRects[button];
        int before = frames;
        SendMessageW(window, WM_MOUSEMOVE, 0, At(r.left + 2, r.top + 2));
        ASSERT_EQ(frames, before + 1) << button;
        int changedInside = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) changedInside += Pixel(x, y) != normal[static_cast<size_t>(y) * 1155 + x];
        EXPECT_GT(changedInside, r.Width() * r.Height() / 10) << "button " << button;
        EXPECT_EQ(Pixel(300, 400), normal[400 * 1155 + 300]) << "the rest stays";
        // Moving within the button draws nothing new.
        SendMessageW(window, WM_MOUSEMOVE, 0, At(r.left + 3, r.top + 3));
        EXPECT_EQ(frames, before + 1);
    }
    // Leaving every button must give back the whole first frame, pixel for pixel.
    SendMessageW(window, WM_MOUSEMOVE, 0, At(300, 400));
    EXPECT_EQ(frame, normal) << "outside every button the normal look is back";
}

TEST_F(MainWndTest, TheCloseButtonAsksOnceAndCloseTypeOneHidesToTheTray) {
    WriteSettings("CloseType=1\r\nAutoStart=1\r\nhotkey=393337\r\nhotName=Ctrl+Alt+F10\r\n");
    CMainWnd* main = Create();
    ASSERT_TRUE(main);

    // A false answer plays the role of Cancel in the exit question.
    answer = false;
    Click(1050, 120);
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(IsWindowVisible(window)) << "Cancel changes nothing";

    // A second click and Alt+F4 while the question is open ask nothing more.
    answer = true;
    // The nested click and Alt+F4 arrive while askExit is still running. PreTranslateMessage
    // returning true shows Alt+F4 was swallowed, and questions staying at 2 shows no second
    // question was asked.
    duringQuestion = [&] {
        Click(1050, 120);
        MSG altF4 = {window, WM_SYSKEYDOWN, VK_F4, 0};
        EXPECT_TRUE(main->PreTranslateMessage(&altF4));
    };
    Click(1050, 120);
    EXPECT_EQ(questions, 2);
    duringQuestion = nullptr;
    EXPECT_TRUE(IsWindow(window));
    EXPECT_FALSE(IsWindowVisible(window)) << "CloseType 1 hides";

    // A release over a button that was never hovered is no click.
    SendMessageW(window, WM_MOUSEMOVE, 0, At(10, 10));
    // The pointer last moved to (10,10), so this release at the close button follows no hover
    // there.
    SendMessageW(window, WM_LBUTTONUP, 0, At(1050, 120));
    EXPECT_EQ(questions, 2);

    // The tray's exit ends it whatever CloseType says, and writes the settings back.
    WriteSettings("");
    SendMessageW(window, WM_COMMAND, kCmdExit, 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(Setting(L"CloseType"), L"1");
    EXPECT_EQ(Setting(L"AutoStart"), L"1");
    EXPECT_EQ(Setting(L"hotkey"), L"393337");
    EXPECT_EQ(Setting(L"hotName"), L"Ctrl+Alt+F10");
}

TEST_F(MainWndTest, TheTraysExitWhileTheQuestionIsOpenLeavesNothingBehind) {
    ASSERT_TRUE(Create());
    // The exit destroys the window beneath the open question, so the click that is unwinding must
    // then touch nothing of the destroyed window.
    duringQuestion = [&] { SendMessageW(window, WM_COMMAND, kCmdExit, 0); };
    Click(1050, 120);
    EXPECT_EQ(questions, 1);
    EXPECT_FALSE(IsWindow(window));
    // The same through Alt+F4 on a window whose object is gone by the time the box returns.
    questions = 0;
    // questions was reset and window is overwritten with the new window's handle.
    CMainWnd* second = Create();
    ASSERT_TRUE(second);
    MSG altF4 = {window, WM_SYSKEYDOWN, VK_F4, 0};
    EXPECT_TRUE(second->PreTranslateMessage(&altF4));
    EXPECT_EQ(questions, 1);
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(MainWndTest, TheTraysExitWaitsWhileTheSettingsWindowIsOpen) {
    ASSERT_TRUE(Create());
    bool aliveAfterExit = false;
    // The first step returns false, and so is retried, until the settings window is open. The
    // second step runs inside that window's modal loop, records whether the exit left the main
    // window alive, and then closes the settings window.
    ModalScript script({[&] { return OpenModalSettingsWindow() != nullptr; },
                        [&] {
                            // The exit would destroy the main window under the settings window's loop.
                            SendMessageW(window, WM_COMMAND, kCmdExit, 0);
                            aliveAfterExit = IsWindow(window) && TheMainWindow() != nullptr;
                            EndDialog(OpenModalSettingsWindow(), IDCANCEL);
                            return true;
                        }});
    // SendMessageW blocks until the settings window's loop ends, and the script steps run during
    // that wait.
    SendMessageW(window, WM_COMMAND, kCmdSettings, 0);
    ASSERT_TRUE(script.Finished());
    EXPECT_TRUE(aliveAfterExit);
    EXPECT_EQ(questions, 0);
    // Once it has gone, the exit goes through.
    SendMessageW(window, WM_COMMAND, kCmdExit, 0);
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(MainWndTest, EscapeIsSwallowedAndOtherKeysPass) {
    CMainWnd* main = Create();
    ASSERT_TRUE(main);
    MSG escape = {window, WM_KEYDOWN, VK_ESCAPE, 0};
    MSG letter = {window, WM_KEYDOWN, 'A', 0};
    EXPECT_TRUE(main->PreTranslateMessage(&escape));
    EXPECT_FALSE(main->PreTranslateMessage(&letter));
}

TEST_F(MainWndTest, ThePortalWindowComesWithTheNetworkAndFollowsTheMainWindow) {
    CMainWnd* main = Create();
    ASSERT_TRUE(main);
    ASSERT_EQ(ThePortalWindow(), nullptr);
    // The network check finds the network down: no portal yet.
    SendMessageW(window, WM_TIMER, 1103, 0);
    EXPECT_EQ(ThePortalWindow(), nullptr);
    networkUp = true;
    SendMessageW(window, WM_TIMER, 1103, 0);
    ASSERT_NE(ThePortalWindow(), nullptr) << "made once the network is back";
    HWND portal = ThePortalWindow()->GetSafeHwnd();
    EXPECT_FALSE(IsWindowVisible(portal)) << "hidden until its page has loaded";

    // Moving the main window to (20,30) must carry the portal to offset (470,155), still 583×407
    // in size.
    SetWindowPos(window, nullptr, 20, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    RECT r = {};
    GetWindowRect(portal, &r);
    EXPECT_EQ(r.left, 20 + 470);
    EXPECT_EQ(r.top, 30 + 155);
    EXPECT_EQ(r.right - r.left, 583);
    EXPECT_EQ(r.bottom - r.top, 407);

    // Once loaded it is shown and hidden with the main window.
    main->State().showWebDlgOnLoad = 0;
    ShowWindow(window, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(portal));
    ShowWindow(window, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(portal));

    // Exit closes it.
    SendMessageW(window, WM_COMMAND, kCmdExit, 0);
    EXPECT_EQ(ThePortalWindow(), nullptr);
    EXPECT_FALSE(IsWindow(portal));
}

TEST_F(MainWndTest, AHiddenStartMakesThePortalWindowAtItsFirstShow) {
    networkUp = true;
    // Start mode 1 without a show makes no portal even though the network is up; the portal comes
    // with the first show.
    ASSERT_TRUE(Create(1, false));
    EXPECT_EQ(ThePortalWindow(), nullptr);
    ShowWindow(window, SW_SHOW);
    EXPECT_NE(ThePortalWindow(), nullptr);
}

TEST_F(MainWndTest, TheFirstRunDateIsStampedOnceByTheNetworkCheck) {
    ASSERT_TRUE(Create());
    SendMessageW(window, WM_TIMER, 1103, 0);
    SYSTEMTIME today;
    GetLocalTime(&today);
    EXPECT_EQ(Setting(L"nYear"), std::to_wstring(today.wYear));
    EXPECT_EQ(Setting(L"nMouth"), std::to_wstring(today.wMonth));
    EXPECT_EQ(Setting(L"nDay"), std::to_wstring(today.wDay));
    // Day 40 cannot come from a real date, so finding it still there after the next check shows
    // the stamp was not written again.
    WriteProfileText(scratch.Path() + L"static.ini", L"mrvn", L"nDay", L"40");
    SendMessageW(window, WM_TIMER, 1103, 0);
    EXPECT_EQ(Setting(L"nDay"), L"40") << "stamped already";
}

TEST_F(MainWndTest, TheTrayAndTheBossKeyActOnTheGameWindowWhileItExists) {
    CMainWnd* main = Create();
    ASSERT_TRUE(main);
    // Without a game window: the main window itself.
    main->ToggleVisible();
    EXPECT_FALSE(IsWindowVisible(window));
    SendMessageW(window, WM_TRAYNOTIFY, kTrayIconId, WM_LBUTTONDBLCLK);
    EXPECT_TRUE(IsWindowVisible(window));
    SendMessageW(window, WM_HOTKEY, 1224, 0);
    EXPECT_FALSE(IsWindowVisible(window));
    SendMessageW(window, WM_TRAYNOTIFY, kTrayIconId, WM_LBUTTONDOWN);
    EXPECT_FALSE(IsWindowVisible(window)) << "a single click does nothing";
    ShowWindow(window, SW_SHOW);

    HWND game = CreateWindowExW(0, L"STATIC", L"game", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                nullptr, nullptr);
    ASSERT_TRUE(game);
    // gameWindow is set directly, so the tray and toggle commands now act on this window instead
    // of the main one.
    main->State().gameWindow = game;
    ShowWindow(game, SW_MINIMIZE);
    SendMessageW(window, WM_TRAYNOTIFY, kTrayIconId, WM_LBUTTONDBLCLK);
    EXPECT_FALSE(IsIconic(game)) << "restored";
    EXPECT_TRUE(IsWindowVisible(game));
    SendMessageW(window, WM_COMMAND, kCmdToggleVisible, 0);
    EXPECT_FALSE(IsWindowVisible(game));
    EXPECT_TRUE(IsWindowVisible(window)) << "the main window is left alone";

    // A game window that has gone is no target.
    DestroyWindow(game);
    // gameWindow still holds the dead handle, and the toggle must fall back to the main window.
    main->ToggleVisible();
    EXPECT_FALSE(IsWindowVisible(window));
}

// A factory that yields no game object, so opening the game fails.
std::unique_ptr<CViduzGame> NoGameWindow(IMainWindow&) { return nullptr; }

TEST_F(MainWndTest, AGameWindowThatCannotBeMadeLeavesThePortalShown) {
    CMainWnd* main = Create();
    ASSERT_TRUE(main);
    main->State().gameUrl = L"http://127.0.0.1:1/game";
    SetGameWindowFactory(NoGameWindow);
    SendMessageW(window, WM_OPENGAME, 0, 0);
    // The factory is reset right after the one message, before any assertion can leave the test
    // early.
    SetGameWindowFactory(nullptr);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(main->State().gameWindow, nullptr);
    ShowWindow(window, SW_HIDE);
    // Posted, not sent, so the message only takes effect when Pump dispatches the queue.
    PostMessageW(window, WM_BACKTOPORTAL, 0, 0);
    Pump(100);
    EXPECT_TRUE(IsWindowVisible(window));
    SendMessageW(window, WM_SHOWIM, 0, 0); // nothing to set up without a game window
    EXPECT_TRUE(IsWindow(window));
}

TEST_F(MainWndTest, TheGameWindowTakesThePlaceOfTheMainWindowUntilThePlayerLeaves) {
    CMainWnd* main = Create();
    ASSERT_TRUE(main);
    // Port 1 on loopback normally has no listener, so no real game page loads.
    main->State().gameUrl = L"http://127.0.0.1:1/game";
    main->State().serverName = L"双线一区";
    main->State().maximized = 0;
    SendMessageW(window, WM_OPENGAME, 0, 0);
    HWND game = main->State().gameWindow;
    ASSERT_TRUE(IsWindow(game));
    EXPECT_TRUE(IsWindowVisible(game));
    EXPECT_FALSE(IsWindowVisible(window));
    PostMessageW(window, WM_BACKTOPORTAL, 0, 0);
    Pump(200);
    EXPECT_FALSE(IsWindow(game));
    EXPECT_EQ(main->State().gameWindow, nullptr);
    EXPECT_TRUE(IsWindowVisible(window));

    // Exiting while the game is open closes the game window first.
    SendMessageW(window, WM_OPENGAME, 0, 0);
    game = main->State().gameWindow;
    ASSERT_TRUE(IsWindow(game));
    SendMessageW(window, WM_COMMAND, kCmdExit, 0);
    EXPECT_FALSE(IsWindow(game));
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(MainWndTest, ThePagesCustomerServiceRequestGoesToTheGameWindowWhenOneIsOpen) {
    CMainWnd* main = Create();
    ASSERT_TRUE(main);
    // imText is split at '|' and Parts()[1] is its second field. The first WM_SHOWIM, with no game
    // window, only leaves the request in State, where the new game window takes it up.
    main->State().imText = L"kefu|50001240|mrvn|7|a|b|c|";
    SendMessageW(window, WM_SHOWIM, 0, 0); // no game window: nothing to set up
    main->State().gameUrl = L"http://127.0.0.1:1/game";
    main->State().maximized = 0;
    SendMessageW(window, WM_OPENGAME, 0, 0);
    ASSERT_TRUE(TheGameWindow());
    // The request made before the game opened is taken up by the new game window; later ones reach it.
    CCustomerService& service = TheGameWindow()->CustomerService();
    EXPECT_TRUE(service.IsSetUp());
    EXPECT_EQ(service.Parts()[1], "50001240");
    main->State().imText = L"kefu|50001241|mrvn|7|a|b|c|";
    SendMessageW(window, WM_SHOWIM, 0, 0);
    EXPECT_EQ(service.Parts()[1], "50001241");
    SendMessageW(window, WM_COMMAND, kCmdExit, 0);
    EXPECT_EQ(TheGameWindow(), nullptr);
}

TEST_F(MainWndTest, TheTrayIconIsAddedAgainWhenTheShellRestarts) {
    ASSERT_TRUE(Create());
    NOTIFYICONDATAW probe = {};
    probe.cbSize = sizeof(probe);
    probe.hWnd = window;
    probe.uID = kTrayIconId;
    // NIM_MODIFY succeeds only for an icon the shell knows, so it serves as a presence check
    // throughout.
    ASSERT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &probe)) << "the icon is there";
    // The shell forgets it, as a restarted shell does, then announces itself.
    ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &probe));
    ASSERT_FALSE(Shell_NotifyIconW(NIM_MODIFY, &probe));
    // The taskbar-created message is what a restarted shell broadcasts, and the window must add
    // its icon again on it.
    SendMessageW(window, TaskbarCreatedMessage(), 0, 0);
    EXPECT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &probe)) << "added again";

    SendMessageW(window, WM_COMMAND, kCmdExit, 0);
    EXPECT_FALSE(Shell_NotifyIconW(NIM_MODIFY, &probe)) << "removed at exit";
}

TEST(TrayMenu, ItemsAndTheAutoStartMark) {
    const struct {
        UINT command;
        const wchar_t* text;
    } items[] = {{40005, L"隐藏/显示(F10)"}, {40006, L"清除缓存"}, {40010, L"设置"}, {40007, L"退出"}};
    // The menu is built for both autoStart values: the four item ids and texts are fixed, and only
    // the item at position 1 is checked, and only when autoStart is true.
    for (bool autoStart : {false, true}) {
        HMENU menu = LoadTrayMenu(autoStart);
        ASSERT_TRUE(menu);
        HMENU popup = GetSubMenu(menu, 0);
        ASSERT_EQ(GetMenuItemCount(popup), 4);
        for (int position = 0; position < 4; ++position) {
            EXPECT_EQ(GetMenuItemID(popup, position), items[position].command);
            wchar_t text[64] = {};
            GetMenuStringW(popup, position, text, 64, MF_BYPOSITION);
            EXPECT_STREQ(text, items[position].text);
            bool checked = (GetMenuState(popup, position, MF_BYPOSITION) & MF_CHECKED) != 0;
            EXPECT_EQ(checked, autoStart && position == 1) << position;
        }
        DestroyMenu(menu);
    }
}

} // namespace
