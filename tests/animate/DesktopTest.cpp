// The desktop side of the animation in this test process, against the stand-in desktop of either
// bitness: the list-view search, the icon search across processes, the bottom desktop window.
#include <gtest/gtest.h>

#include "framework/Wnd.h"
#include "install/BottomDesktopWindow.h"
#include "install/DesktopIconSearch.h"
#include "tests/animate/StandInDesktopDriver.h"
#include "tests/win/TestSupport.h"

namespace {

std::string Text(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

bool Same(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

class IconSearchOnDesktop : public testing::TestWithParam<int> {
protected:
    void SetUp() override {
        if (!StandInDesktopDriver::Available(GetParam())) GTEST_SKIP() << "no " << GetParam() << "-bit stand-in desktop";
        desktop = std::make_unique<StandInDesktopDriver>(GetParam());
        ASSERT_TRUE(desktop->Running());
        recycleBin = desktop->Add(20, 20, L"Recycle Bin");
        lowerCase = desktop->Add(20, 120, L"morvane");
        icon = desktop->Add(300, 220, L"Morvane");
        ASSERT_EQ(icon, 2);
    }

    // Searches for the exact label "Morvane"; the other two items are there as near misses.
    bool Search(RECT& rect) { return FindDesktopIcon(L"Morvane", rect); }

    std::unique_ptr<StandInDesktopDriver> desktop;
    int recycleBin = -1, lowerCase = -1, icon = -1;
};

TEST_P(IconSearchOnDesktop, FindsTheExactLabelAndItsIconRectangleOnTheScreen) {
    EXPECT_EQ(FindDesktopListView(), FindWindowExW(FindWindowExW(desktop->Desktop(), nullptr, L"SHELLDLL_DefView", nullptr),
                                                   nullptr, L"SysListView32", nullptr));
    RECT found = {}, expected = {};
    ASSERT_TRUE(Search(found));
    // The stand-in lays its items out as it paints: both sides are read again until it has settled.
    EXPECT_TRUE(PumpUntil([&] { return Search(found) && Same(found, expected = desktop->IconRect(icon)); }, 5000))
        << Text(found) << " instead of " << Text(expected);
    EXPECT_GT(found.right - found.left, 0);

    RECT other = {};
    // The search is case-sensitive and matches whole labels: a different case or a prefix is not
    // found.
    EXPECT_FALSE(FindDesktopIcon(L"MORVANE", other));
    EXPECT_FALSE(FindDesktopIcon(L"Morvan", other));
}

TEST_P(IconSearchOnDesktop, RectangleIsOnTheScreenWhenTheViewIsNotAtTheOrigin) {
    // With the view moved to (200,100), the icon's rectangle must still come out in screen
    // coordinates, not relative to the view.
    ASSERT_TRUE(desktop->MoveView(200, 100));
    Pump(100);
    RECT found = {};
    ASSERT_TRUE(Search(found));
    RECT expected = desktop->IconRect(icon);
    EXPECT_TRUE(Same(found, expected)) << Text(found) << " instead of " << Text(expected);
    RECT listView = {};
    GetWindowRect(FindDesktopListView(), &listView);
    EXPECT_EQ(listView.left, 200);
    EXPECT_EQ(listView.top, 100);
}

TEST_P(IconSearchOnDesktop, MovedRenamedAndDeletedIcons) {
    ASSERT_TRUE(desktop->Move(icon, 600, 400));
    RECT found = {};
    ASSERT_TRUE(Search(found));
    EXPECT_TRUE(PumpUntil([&] { return Search(found) && Same(found, desktop->IconRect(icon)); }, 5000)) << Text(found);

    // After the rename no item carries the label until the lower-case one is renamed to it; the
    // search then returns that item.
    ASSERT_TRUE(desktop->Rename(icon, L"Morvane 2"));
    EXPECT_FALSE(Search(found));
    ASSERT_TRUE(desktop->Rename(lowerCase, L"Morvane"));
    ASSERT_TRUE(Search(found)) << "another item with the label";
    EXPECT_TRUE(Same(found, desktop->IconRect(lowerCase))) << Text(found);

    // With the only matching item deleted, the search fails again.
    ASSERT_TRUE(desktop->Delete(lowerCase));
    EXPECT_FALSE(Search(found));
}

TEST_P(IconSearchOnDesktop, AHungShellIsAFailedSearchNotAHang) {
    ASSERT_TRUE(desktop->Hang(6000));
    Pump(200);
    DWORD start = GetTickCount();
    RECT found = {};
    EXPECT_FALSE(Search(found));
    EXPECT_LT(GetTickCount() - start, 3500u);
}

TEST_P(IconSearchOnDesktop, RepeatedSearchesLeaveNothingInTheShell) {
    // Every search allocates three blocks in the shell and must release them all.
    RECT found = {};
    // The first search comes before the baseline, so any one-time allocations it causes are not
    // counted.
    ASSERT_TRUE(Search(found));
    // Only query and read rights are asked for, since the memory walk needs no more.
    ScopedHandle shell(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, desktop->ProcessId()));
    ASSERT_TRUE(shell);
    // Sums the shell's committed private memory by walking its address space region after region
    // with VirtualQueryEx.
    auto committed = [&] {
        size_t total = 0;
        MEMORY_BASIC_INFORMATION info;
        for (uintptr_t at = 0; VirtualQueryEx(shell.Get(), reinterpret_cast<void*>(at), &info, sizeof(info)) == sizeof(info);) {
            if (info.State == MEM_COMMIT && info.Type == MEM_PRIVATE) total += info.RegionSize;
            uintptr_t next = reinterpret_cast<uintptr_t>(info.BaseAddress) + info.RegionSize;
            // A wrap-around past the top of the address space stops the walk instead of looping.
            if (next <= at) break;
            at = next;
        }
        return total;
    };
    size_t before = committed();
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(Search(found));
    size_t after = committed();
    // Allows 64 KiB of growth over 200 searches, which is under 328 bytes per search on average.
    EXPECT_LT(after, before + 64 * 1024) << "200 searches left " << (after - before) << " bytes";
}

// Runs the icon tests against both bitnesses, with names ending in Bits32 and Bits64.
INSTANTIATE_TEST_SUITE_P(Shells, IconSearchOnDesktop, testing::Values(32, 64),
                         [](const testing::TestParamInfo<int>& info) { return "Bits" + std::to_string(info.param); });

TEST(DesktopListView, FoundUnderWorkerWToo) {
    StandInDesktopDriver desktop(32, true);
    ASSERT_TRUE(desktop.Running());
    HWND workerW = FindWindowW(L"WorkerW", nullptr);
    ASSERT_TRUE(workerW);
    HWND view = FindWindowExW(workerW, nullptr, L"SHELLDLL_DefView", nullptr);
    ASSERT_TRUE(view);
    EXPECT_EQ(FindDesktopListView(), FindWindowExW(view, nullptr, L"SysListView32", nullptr));
    int icon = desktop.Add(100, 100, L"Morvane");
    RECT found = {};
    ASSERT_TRUE(FindDesktopIcon(L"Morvane", found));
    // The new top-level holder may still be moved into place by the display driver: both answers
    // agree once it has settled.
    EXPECT_TRUE(PumpUntil([&] { return FindDesktopIcon(L"Morvane", found) && Same(found, desktop.IconRect(icon)); }, 5000))
        << Text(found);
}

TEST(DesktopListView, NoDesktopNoIcon) {
    EXPECT_EQ(FindDesktopListView(), nullptr);
    RECT found = {};
    EXPECT_FALSE(FindDesktopIcon(L"Morvane", found));
}

// A CWnd with nothing added, used only as a window from which to ask about the stack below it.
class PlainWindow : public CWnd {};

// The lowest windows of the stack, for failure messages.
std::string StackFromBottom(HWND own) {
    std::string text;
    int n = 0;
    // Walks upward from the bottom of the z-order, at most six windows, listing the class,
    // visibility and process id of each.
    for (HWND w = GetWindow(own, GW_HWNDLAST); w && n < 6; w = GetWindow(w, GW_HWNDPREV), ++n) {
        char name[64] = {};
        GetClassNameA(w, name, 64);
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        text += std::string(name) + (IsWindowVisible(w) ? " visible" : " hidden") + " pid " + std::to_string(pid) + "; ";
    }
    return text;
}

TEST(BottomDesktop, FollowsAStartedAndARestartedShell) {
    ASSERT_TRUE(CWnd::RegisterWindowClass(L"MorvaneBottomDesktopTest"));
    PlainWindow own;
    // Without WS_VISIBLE the window never shows; it only gives the functions a place in the
    // z-order to search from.
    ASSERT_TRUE(own.CreateEx(WS_EX_TOOLWINDOW, L"MorvaneBottomDesktopTest", L"", WS_POPUP, RECT{0, 0, 10, 10}, nullptr));

    // Asked while there is no desktop yet: whatever lies at the bottom is no desktop window.
    HWND beforeAnyDesktop = BottomDesktopWindow(own.m_hWnd);
    ASSERT_TRUE(beforeAnyDesktop);

    auto first = std::make_unique<StandInDesktopDriver>(32);
    ASSERT_TRUE(first->Running());
    EXPECT_EQ(BottomDesktopWindow(own.m_hWnd), first->Desktop()) << StackFromBottom(own.m_hWnd);
    EXPECT_EQ(GetWindow(first->Desktop(), GW_HWNDNEXT), nullptr) << "the desktop lies at the bottom";

    // The shell ends and starts again: the remembered window is gone.
    first.reset();
    StandInDesktopDriver second(StandInDesktopDriver::Available(64) ? 64 : 32);
    ASSERT_TRUE(second.Running());
    EXPECT_EQ(BottomDesktopWindow(own.m_hWnd), second.Desktop());
    // WindowAboveDesktop must return the window directly above the new desktop.
    EXPECT_EQ(GetWindow(WindowAboveDesktop(own.m_hWnd), GW_HWNDNEXT), second.Desktop());
}

} // namespace
