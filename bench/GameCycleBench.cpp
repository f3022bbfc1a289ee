// The leak test of the game window: the real main window with its portal page, then CYCLES times
// the game window opened on the game page and closed again, as the portal's OpenGame and the game
// window's way back do it. Needs a page control and the platform named by KIV_PLATFORM_HOST.
//   game_cycle_bench.exe [CYCLES]        (default 200)
// Prints "RESULT portal_loaded ..." with the counters once the portal page is up, one
// "SAMPLE cycle=N ..." line after every cycle, and "RESULT cycles ..." when done.
#include <windows.h>
#include <exdisp.h>

#include <cstdio>
#include <functional>
#include <string>

#include "app/Messages.h"
#include "app/PlatformAddresses.h"
#include "bench/ProcessCounters.h"
#include "framework/ComPtr.h"
#include "framework/GdiplusSession.h"
#include "framework/OleSession.h"
#include "game/GameLauncher.h"
#include "game/ViduzGame.h"
#include "ui/MainWnd.h"
#include "web/WebDlg.h"

namespace {

constexpr DWORD kLoadTimeoutMs = 30000;

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > timeoutMs) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return true;
}

void PumpFor(DWORD ms) { PumpUntil([] { return false; }, ms); }

bool HasDocument(CWebBrowser& browser) {
    ComPtr<IDispatch> document;
    auto control = browser.Browser();
    return control && SUCCEEDED(control->get_Document(&document)) && document;
}

void Print(const char* label, int cycle, const ProcessCounters& c) {
    std::printf("%s cycle=%d working_set_mib=%.2f handles=%ld gdi=%ld windows=%ld threads=%ld\n", label, cycle,
                c.workingSetMiB, c.handles, c.gdiObjects, c.windows, c.threads);
    std::fflush(stdout);
}

int Run(int cycles) {
    COleSession ole;
    CGdiplusSession gdiplus;
    if (!ole.Start() || !gdiplus.Start()) return 1;
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder = std::wstring(temp) + L"morvane-cycle-bench\\";
    CreateDirectoryW(folder.c_str(), nullptr);

    MainWndSeams seams;
    seams.programFolder = folder;
    seams.networkAlive = [] { return true; };
    seams.askExit = [] { return true; };
    auto* main = new CMainWnd(-1, seams);
    HWND window = main->GetSafeHwnd();
    if (!window) {
        delete main;
        std::printf("RESULT error no-main-window\n");
        return 1;
    }
    ShowWindow(window, SW_SHOW);
    if (!PumpUntil([] { return ThePortalWindow() && IsWindowVisible(ThePortalWindow()->m_hWnd); }, kLoadTimeoutMs)) {
        std::printf("RESULT error portal-not-loaded\n");
        return 1;
    }
    PumpFor(1000);
    Print("RESULT portal_loaded", 0, ReadOwnCounters());
    PumpFor(1000); // seen from outside too before the cycles begin

    const std::wstring gameUrl = GetPlatformAddress(PlatformAddress::MainSite) + L"/game/play/?server=1";
    int done = 0;
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        main->State().gameUrl = gameUrl;
        main->State().serverName = L"一区";
        SendMessageW(window, WM_OPENGAME, 0, 0);
        CViduzGame* game = TheGameWindow();
        if (!game || !PumpUntil([&] { return HasDocument(game->Browser()); }, kLoadTimeoutMs)) {
            std::printf("RESULT error game-page-not-loaded cycle=%d\n", cycle);
            break;
        }
        PostMessageW(window, WM_BACKTOPORTAL, 0, 0);
        if (!PumpUntil([&] { return !TheGameWindow() && IsWindowVisible(window); }, kLoadTimeoutMs)) {
            std::printf("RESULT error game-window-not-closed cycle=%d\n", cycle);
            break;
        }
        // The portal reloads its page meanwhile; let that settle before counting.
        PumpFor(100);
        Print("SAMPLE", cycle, ReadOwnCounters());
        done = cycle;
    }
    PumpFor(1000);
    Print("RESULT settled", done, ReadOwnCounters());
    DestroyWindow(window);
    PumpFor(200);
    return done == cycles ? 0 : 1;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    int cycles = argc >= 2 ? _wtoi(argv[1]) : 200;
    return Run(cycles > 0 ? cycles : 200);
}
