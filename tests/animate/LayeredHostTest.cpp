// The layered windowless host and the movie loading, in this process, with the stand-in player that
// the harness registers under the Flash player's ProgID in this prefix. The player writes what it is
// asked to the file named by MOVIECONTROL_LOG.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/AxHostWindowEx.h"
#include "framework/ComSupport.h"
#include "framework/OleSession.h"
#include "framework/Wnd.h"
#include "install/IconAnimator.h"
#include "install/ShockwaveFlash.h"
#include "tests/win/TestSupport.h"

namespace {

// Registered in each SetUp and used both by the fixture's layered window and by the unhosted
// window in MovieResourceFailures.
constexpr wchar_t kTestClass[] = L"MorvaneLayeredHostTest";

// A layered window that records the input its own procedure receives.
class RecordingWindow : public CWnd {
public:
    std::vector<UINT> seen;

protected:
    LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
        // Only messages inside these two ranges are recorded. Every message, recorded or not,
        // still goes on to Default.
        if ((message >= WM_MOUSEFIRST && message <= 0x20E) || (message >= WM_KEYFIRST && message <= 0x109)) {
            seen.push_back(message);
        }
        return Default(message, wparam, lparam);
    }
};

// For its lifetime, points MOVIECONTROL_LOG at player.log in a scratch folder. Each query rereads
// the whole file, so it sees every line written so far.
class PlayerLog {
public:
    PlayerLog() : path_(folder_.Path() + L"player.log") { SetEnvironmentVariableW(L"MOVIECONTROL_LOG", path_.c_str()); }
    ~PlayerLog() { SetEnvironmentVariableW(L"MOVIECONTROL_LOG", nullptr); }
    std::string Text() const { return ReadWholeFile(path_); }
    // A match needs the newline right after the text, so "draw 48x48" would not match a line "draw
    // 48x48 alpha".
    bool Has(const std::string& line) const { return Text().find(line + "\n") != std::string::npos; }
    int Count(const std::string& line) const {
        std::string text = Text();
        int count = 0;
        // Each search resumes line.size() characters past the previous hit, so repeated identical
        // lines are each counted.
        for (size_t at = 0; (at = text.find(line + "\n", at)) != std::string::npos; at += line.size()) ++count;
        return count;
    }

private:
    ScratchFolder folder_;
    std::wstring path_;
};

// Declared first in the fixture, so the session starts before the log, window and player and ends
// after them, because members are destroyed in reverse order.
struct Ole {
    Ole() { session.Start(); }
    COleSession session;
};

// Returns an empty pointer when the ProgID has no class or creation fails. SetUp turns that into a
// failed assertion.
ComPtr<IShockwaveFlash> MakePlayer() {
    ComPtr<IShockwaveFlash> player;
    CLSID playerClass;
    if (FAILED(CLSIDFromProgID(kFlashProgId, &playerClass))) return player;
    CoCreateInstance(playerClass, nullptr, CLSCTX_ALL, __uuidof(IShockwaveFlash), reinterpret_cast<void**>(&player));
    return player;
}

class LayeredHost : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CWnd::RegisterWindowClass(kTestClass));
        // The window is 148 - 100 = 48 pixels square, the size the player later reports as "draw
        // 48x48 alpha".
        ASSERT_TRUE(window.CreateEx(WS_EX_LAYERED | WS_EX_TOOLWINDOW, kTestClass, L"", WS_POPUP | WS_VISIBLE,
                                    RECT{100, 100, 148, 148}, nullptr));
        player = MakePlayer();
        ASSERT_TRUE(player) << "the stand-in player is not registered in this prefix";
    }

    // Loads resource 135 of type "SWF" from the test executable. MovieResourceFailures changes the
    // id or the type to get the two lookup errors.
    HRESULT LoadMovie() { return LoadMovieFromResource(GetModuleHandleW(nullptr), window.m_hWnd, 135, L"SWF"); }

    Ole ole;
    PlayerLog log;
    RecordingWindow window;
    ComPtr<IShockwaveFlash> player;
};

TEST_F(LayeredHost, HandsOutTheControlAndPaintsItWithAlpha) {
    EXPECT_EQ(SendMessageW(window.m_hWnd, AtlGetControlMessage(), 0, 0), 0) << "no control yet";
    ASSERT_EQ(CAxHostWindowEx::AttachControl(player.Get(), window.m_hWnd), S_OK);
    EXPECT_TRUE(log.Has("activate windowless"));

    // The test releases what the message returns, so it expects the host to add a reference before
    // handing the control out.
    auto* control = reinterpret_cast<IUnknown*>(SendMessageW(window.m_hWnd, AtlGetControlMessage(), 0, 0));
    ASSERT_TRUE(control);
    ComPtr<IShockwaveFlash> asked;
    EXPECT_EQ(control->QueryInterface(__uuidof(IShockwaveFlash), reinterpret_cast<void**>(&asked)), S_OK);
    control->Release();
    EXPECT_EQ(asked.Get(), player.Get());

    ASSERT_EQ(LoadMovie(), S_OK);
    EXPECT_TRUE(log.Has("load 42 ok")) << log.Text();
    // The player invalidates its site on every frame; each invalidation leads to a paint through
    // the layered window.
    EXPECT_TRUE(PumpUntil([&] { return log.Has("draw 48x48 alpha"); }, 5000)) << log.Text();
    long frame = 0;
    // A frame count above 2 shows that playback advances while the test pumps messages.
    EXPECT_TRUE(PumpUntil([&] { return SUCCEEDED(player->CurrentFrame(&frame)) && frame > 2; }, 5000));
}

TEST_F(LayeredHost, InputGoesWhereTheModeSays) {
    ASSERT_EQ(CAxHostWindowEx::AttachControl(player.Get(), window.m_hWnd), S_OK);
    // which chooses whether mode sets the mouse (1) or keyboard (0) mode. toControl means the
    // player logs the message; toWindow means it reaches RecordingWindow's procedure.
    const struct {
        WPARAM which; // 1: mouse, 0: keyboard
        LPARAM mode;
        UINT message;
        bool toControl;
        bool toWindow;
    } cases[] = {
        {1, 0, WM_MOUSEMOVE, true, false},
        {1, 1, WM_MOUSEMOVE, false, true},
        {1, 1, WM_LBUTTONDBLCLK, false, true},
        {1, 2, WM_MOUSEMOVE, false, false},
        {1, 0, WM_RBUTTONUP, true, false},
        {0, 1, WM_KEYDOWN, false, true},
        {1, 2, WM_KEYUP, false, true}, // the mouse mode leaves the keyboard's alone
        {0, 2, WM_KEYDOWN, false, false},
        {0, 2, WM_CHAR, false, false},
        {0, 0, WM_MOUSEMOVE, false, false}, // and the keyboard mode the mouse's
    };
    // Modes persist from row to row. The WM_KEYUP row still sees keyboard mode 1 from the row
    // before it, and the last row sees mouse mode 2 left by the WM_KEYUP row.
    for (const auto& c : cases) {
        SendMessageW(window.m_hWnd, AtlSetInputMessage(), c.which, c.mode);
        char line[32];
        // Formatted the way the player logs a message, for example "message 0x0200" for
        // WM_MOUSEMOVE.
        std::snprintf(line, sizeof(line), "message 0x%04X", c.message);
        // Earlier rows log the same text, so only a rise in the count shows delivery in this row.
        int before = log.Count(line);
        window.seen.clear();
        SendMessageW(window.m_hWnd, c.message, 0, 0);
        EXPECT_EQ(log.Count(line) > before, c.toControl) << line << " in mode " << c.mode;
        bool reachedWindow = !window.seen.empty() && window.seen.back() == c.message;
        EXPECT_EQ(reachedWindow, c.toWindow) << line << " in mode " << c.mode;
    }
}

TEST_F(LayeredHost, ControlIsReleasedWithTheWindow) {
    ASSERT_EQ(CAxHostWindowEx::AttachControl(player.Get(), window.m_hWnd), S_OK);
    window.DestroyWindow();
    EXPECT_TRUE(log.Has("deactivate"));
    // Only our own reference is left.
    player->AddRef();
    // Release returns the count that is left. After the AddRef, that is 1 only when the fixture's
    // pointer is the last holder; a reference kept by the host would make it 2.
    EXPECT_EQ(player->Release(), 1u);
}

TEST_F(LayeredHost, MovieResourceFailures) {
    ASSERT_EQ(CAxHostWindowEx::AttachControl(player.Get(), window.m_hWnd), S_OK);
    EXPECT_EQ(LoadMovieFromResource(GetModuleHandleW(nullptr), window.m_hWnd, 136, L"SWF"),
              HRESULT_FROM_WIN32(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_EQ(LoadMovieFromResource(GetModuleHandleW(nullptr), window.m_hWnd, 135, L"FLV"),
              HRESULT_FROM_WIN32(ERROR_RESOURCE_TYPE_NOT_FOUND));
    // No host in the window: nobody to load it.
    RecordingWindow bare;
    // The window is neither layered nor visible and has no control attached, so no host can take
    // the movie.
    ASSERT_TRUE(bare.CreateEx(0, kTestClass, L"", WS_POPUP, RECT{0, 0, 10, 10}, nullptr));
    EXPECT_EQ(LoadMovieFromResource(GetModuleHandleW(nullptr), bare.m_hWnd, 135, L"SWF"), E_FAIL);
    EXPECT_EQ(LoadMovieFromResource(GetModuleHandleW(nullptr), nullptr, 135, L"SWF"), E_FAIL);
}

TEST(AnimationWindow, CreatedOverTheRectangleWithTheTransparentPlayer) {
    Ole ole;
    PlayerLog log;
    IconAnimator animator(L"Morvane");
    // A 48 by 48 rectangle, so the bottom edge checked below is 240 + 48 = 288.
    HWND window = animator.Create(WS_EX_LAYERED | WS_EX_TOOLWINDOW, RECT{320, 240, 368, 288});
    ASSERT_TRUE(window);
    // No desktop here: the timer would end this test's message loop.
    KillTimer(window, kAnimationTimerId);

    wchar_t className[32] = {}, title[32] = {};
    GetClassNameW(window, className, 32);
    GetWindowTextW(window, title, 32);
    EXPECT_STREQ(className, L"Flash_window");
    EXPECT_STREQ(title, L"MYiconAnimate");
    WNDCLASSEXW info = {sizeof(info)};
    ASSERT_TRUE(GetClassInfoExW(GetModuleHandleW(nullptr), L"Flash_window", &info));
    EXPECT_EQ(info.style, static_cast<UINT>(CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS));
    // Of these three style bits, only WS_POPUP may be set: no caption and no sizing frame.
    EXPECT_EQ(GetWindowLongW(window, GWL_STYLE) & (WS_POPUP | WS_CAPTION | WS_THICKFRAME), WS_POPUP);
    EXPECT_EQ(GetWindowLongW(window, GWL_EXSTYLE) & (WS_EX_LAYERED | WS_EX_TOOLWINDOW), WS_EX_LAYERED | WS_EX_TOOLWINDOW);
    RECT rect;
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, 320);
    EXPECT_EQ(rect.bottom, 288);
    EXPECT_TRUE(log.Has("wmode Transparent"));
    EXPECT_TRUE(log.Has("activate windowless"));

    // The mouse goes to the animation window: a move reaches the player only through it.
    SendMessageW(window, WM_MOUSEMOVE, 0, 0);
    EXPECT_TRUE(log.Has("message 0x0200"));
    // The animation window has a host, so loading the movie into it succeeds where the bare window
    // failed.
    EXPECT_EQ(LoadMovieFromResource(GetModuleHandleW(nullptr), window, 135, L"SWF"), S_OK);
    animator.DestroyWindow();
}

} // namespace
