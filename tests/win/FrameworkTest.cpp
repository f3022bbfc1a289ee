/*
 * Checks that the window framework ties each CWnd object to its window handle from the first
 * message to WM_NCDESTROY, creates child windows with their id and parent, lets a parent's
 * PreTranslateMessage see a child's keystrokes, and ends CWinApp::Run on the main window's close
 * or a quit code. Each test gets a fresh fixture: SetUp registers kClass, and the TestApp member
 * supplies PumpMessage and Run.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/WinApp.h"
#include "framework/Wnd.h"

namespace {

constexpr wchar_t kClass[] = L"MorvaneTestWindow";
constexpr UINT kPing = WM_APP + 1;

// Records, in order, every message its WindowProc receives. kPing answers 42, so a SendMessage
// result of 42 proves dispatch reached this object and not the default procedure.
class RecordingWnd : public CWnd {
public:
    std::vector<UINT> seen;
    bool eatKeys = false;
    bool postNcDestroyCalled = false;

    BOOL PreTranslateMessage(MSG* message) override {
        // Returning TRUE marks the message as handled, so it is not dispatched. Only WM_KEYDOWN is
        // affected, and only while eatKeys is set.
        return eatKeys && message->message == WM_KEYDOWN;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
        seen.push_back(message);
        if (message == kPing) return 42;
        return Default(message, wparam, lparam);
    }
    // Set once the framework has finished with the window. The tests read it after destruction, so
    // it must not delete the object.
    void PostNcDestroy() override { postNcDestroyCalled = true; }
};

bool Saw(const RecordingWnd& w, UINT message) {
    for (UINT m : w.seen) {
        if (m == message) return true;
    }
    return false;
}

class TestApp : public CWinApp {};

class FrameworkTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(CWnd::RegisterWindowClass(kClass)); }

    static bool CreateTopLevel(CWnd& w) {
        return w.CreateEx(0, kClass, L"test", WS_OVERLAPPEDWINDOW, RECT{0, 0, 200, 100}, nullptr);
    }

    // Drains what is queued without blocking.
    static void PumpPending(CWinApp& app) {
        // Peeking with PM_NOREMOVE leaves the message in the queue for PumpMessage. The loop stops
        // when the queue is empty or a WM_QUIT is queued, leaving that quit for Run.
        MSG peek;
        while (PeekMessageW(&peek, nullptr, 0, 0, PM_NOREMOVE) && peek.message != WM_QUIT) app.PumpMessage();
    }

    TestApp app;
};

TEST_F(FrameworkTest, TheObjectSeesItsWindowFromCreationToDestruction) {
    RecordingWnd w;
    ASSERT_TRUE(CreateTopLevel(w));
    HWND window = w.GetSafeHwnd();
    EXPECT_EQ(CWnd::FromHandle(window), &w);
    // WM_GETMINMAXINFO comes before WM_NCCREATE: it must reach the object too.
    ASSERT_FALSE(w.seen.empty());
    EXPECT_EQ(w.seen.front(), static_cast<UINT>(WM_GETMINMAXINFO));
    EXPECT_TRUE(Saw(w, WM_NCCREATE));
    EXPECT_TRUE(Saw(w, WM_CREATE));
    EXPECT_EQ(w.SendMessage(kPing), 42);

    EXPECT_TRUE(w.DestroyWindow());
    EXPECT_TRUE(Saw(w, WM_NCDESTROY));
    EXPECT_TRUE(w.postNcDestroyCalled);
    EXPECT_EQ(w.GetSafeHwnd(), nullptr);
    EXPECT_EQ(CWnd::FromHandle(window), nullptr);
}

TEST_F(FrameworkTest, ChildWindowsGetTheirIdAndParent) {
    RecordingWnd parent, child;
    ASSERT_TRUE(CreateTopLevel(parent));
    ASSERT_TRUE(child.CreateEx(0, kClass, L"", WS_CHILD | WS_VISIBLE, RECT{1, 2, 31, 22}, parent.m_hWnd, 131));
    EXPECT_EQ(GetParent(child.m_hWnd), parent.m_hWnd);
    EXPECT_EQ(GetDlgCtrlID(child.m_hWnd), 131);
    // Destroying the parent destroys the child; both objects learn of it.
    parent.DestroyWindow();
    EXPECT_EQ(child.GetSafeHwnd(), nullptr);
    EXPECT_TRUE(child.postNcDestroyCalled);
}

TEST_F(FrameworkTest, AnObjectDestroyedFirstTakesItsWindowAlong) {
    HWND window;
    {
        RecordingWnd w;
        ASSERT_TRUE(CreateTopLevel(w));
        window = w.m_hWnd;
    }
    // Leaving the scope ran the RecordingWnd destructor. A dead handle shows the window was
    // destroyed along with its object.
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(FrameworkTest, ParentsSeeTheirChildrensKeystrokesFirst) {
    RecordingWnd parent, child;
    ASSERT_TRUE(CreateTopLevel(parent));
    ASSERT_TRUE(child.CreateEx(0, kClass, L"", WS_CHILD, RECT{0, 0, 10, 10}, parent.m_hWnd, 1));

    parent.eatKeys = true;
    // Both messages are posted to the child, but the parent's PreTranslateMessage runs first. It
    // swallows only the key, so kPing is still dispatched.
    PostMessageW(child.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessageW(child.m_hWnd, kPing, 0, 0);
    PumpPending(app);
    EXPECT_FALSE(Saw(child, WM_KEYDOWN)) << "the parent handled it";
    EXPECT_TRUE(Saw(child, kPing)) << "other messages are dispatched";

    parent.eatKeys = false;
    PostMessageW(child.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
    PumpPending(app);
    EXPECT_TRUE(Saw(child, WM_KEYDOWN));
}

TEST_F(FrameworkTest, TheLoopEndsWithTheMainWindowOrTheQuitCode) {
    {
        // Without a main window the loop ends at once with 0.
        EXPECT_EQ(app.Run(), 0);
    }
    {
        RecordingWnd w;
        ASSERT_TRUE(CreateTopLevel(w));
        // WM_CLOSE destroys w, and Run then returns 0 and clears m_pMainWnd.
        app.m_pMainWnd = &w;
        w.PostMessage(WM_CLOSE);
        EXPECT_EQ(app.Run(), 0);
        EXPECT_EQ(app.m_pMainWnd, nullptr);
        EXPECT_FALSE(w.GetSafeHwnd());
    }
    {
        RecordingWnd w;
        ASSERT_TRUE(CreateTopLevel(w));
        app.m_pMainWnd = &w;
        PostQuitMessage(7);
        EXPECT_EQ(app.Run(), 7);
        // Cleared by hand because Run ended on the quit code, and w is destroyed at the end of
        // this scope while app lives on.
        app.m_pMainWnd = nullptr;
    }
}

} // namespace
