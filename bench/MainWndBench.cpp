// The main window against a minimal Win32 window program under the same Wine:
//   mainwnd_bench.exe window                 the minimal program: one plain window until closed
//   mainwnd_bench.exe measure CLIENT.exe [IDLE_SECONDS]
//     starts the installed CLIENT (no arguments, as its links do) and this program's minimal window
//     side by side and prints, for each: time from process start to the visible window, working set
//     once the portal has loaded, CPU used while idle (the client hidden in the tray); then times
//     one skin update in this process against one layered-window update of a plain frame.
//   mainwnd_bench.exe install DOWNLOADED.exe
//     starts the minimal window, then a freshly downloaded client (a first run: it installs itself
//     and starts the installed copy) and prints both times from process start to a visible window;
//     the installed copy is ended through its tray menu afterwards.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/GdiplusSession.h"
#include "framework/OleSession.h"
#include "ui/MainWnd.h"

namespace {

constexpr wchar_t kTitle[] = L"kivMorvane";

LRESULT CALLBACK MinimalProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(window, message, wparam, lparam);
}

int RunMinimalWindow() {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = MinimalProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = L"MinimalWindow";
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(0, wc.lpszClassName, kTitle, WS_POPUP, 100, 100, 1155, 687, nullptr, nullptr,
                                  wc.hInstance, nullptr);
    ShowWindow(window, SW_SHOW);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    return 0;
}

struct Found {
    DWORD processId; // 0: any process but this one
    HWND window;
};

BOOL CALLBACK MatchVisible(HWND window, LPARAM context) {
    auto* found = reinterpret_cast<Found*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    bool process = found->processId ? owner == found->processId : owner != GetCurrentProcessId();
    wchar_t title[32] = {};
    if (process && IsWindowVisible(window) && GetWindowTextW(window, title, 32) &&
        wcscmp(title, kTitle) == 0) {
        found->window = window;
        return FALSE;
    }
    return TRUE;
}

struct Started {
    PROCESS_INFORMATION info = {};
    HWND window = nullptr;
    double secondsToWindow = -1;
};

// Starts the program and waits for a visible window of ours; with anyProcess, the window may belong
// to a process the program starts (the installed copy a first run launches).
Started StartAndWait(const std::wstring& program, const std::wstring& arguments, bool anyProcess = false) {
    Started started;
    std::wstring line = L"\"" + program + L"\" " + arguments;
    STARTUPINFOW startup = {sizeof(startup)};
    LARGE_INTEGER frequency, begin, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&begin);
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &started.info)) {
        return started;
    }
    for (int i = 0; i < 6000 && !started.window; ++i) {
        Found found = {anyProcess ? 0 : started.info.dwProcessId, nullptr};
        EnumWindows(MatchVisible, reinterpret_cast<LPARAM>(&found));
        started.window = found.window;
        if (!started.window) Sleep(2);
    }
    QueryPerformanceCounter(&now);
    if (started.window) started.secondsToWindow = double(now.QuadPart - begin.QuadPart) / frequency.QuadPart;
    return started;
}

double CpuSeconds(HANDLE process) {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return -1;
    auto seconds = [](FILETIME t) { return (double(t.dwHighDateTime) * 4294967296.0 + t.dwLowDateTime) / 1e7; };
    return seconds(kernel) + seconds(user);
}

double WorkingSetMiB(HANDLE process) {
    PROCESS_MEMORY_COUNTERS counters = {sizeof(counters)};
    if (!GetProcessMemoryInfo(process, &counters, sizeof(counters))) return -1;
    return counters.WorkingSetSize / (1024.0 * 1024.0);
}

// Milliseconds of one skin update: the median of many hover changes, each drawing the whole skin.
double SkinUpdateMs() {
    CGdiplusSession gdiplus;
    gdiplus.Start();
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    MainWndSeams seams;
    seams.programFolder = temp;
    seams.networkAlive = [] { return false; };
    auto* main = new CMainWnd(-1, seams);
    HWND window = main->GetSafeHwnd();
    if (!window) return -1;
    ShowWindow(window, SW_SHOW);
    LARGE_INTEGER frequency, begin, end;
    QueryPerformanceFrequency(&frequency);
    std::vector<double> times;
    for (int i = 0; i < 41; ++i) {
        LPARAM point = (i % 2) ? MAKELPARAM(1050, 120) : MAKELPARAM(300, 400);
        QueryPerformanceCounter(&begin);
        SendMessageW(window, WM_MOUSEMOVE, 0, point);
        QueryPerformanceCounter(&end);
        times.push_back(1000.0 * double(end.QuadPart - begin.QuadPart) / frequency.QuadPart);
    }
    DestroyWindow(window);
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Milliseconds of one layered-window update of a plain frame of the skin's size: no drawing at all.
double PlainLayeredUpdateMs() {
    HWND window = CreateWindowExW(WS_EX_LAYERED, L"STATIC", L"plain", WS_POPUP | WS_VISIBLE, 0, 0, 1155, 687, nullptr,
                                  nullptr, nullptr, nullptr);
    LARGE_INTEGER frequency, begin, end;
    QueryPerformanceFrequency(&frequency);
    std::vector<double> times;
    for (int i = 0; i < 41; ++i) {
        QueryPerformanceCounter(&begin);
        HDC screen = GetDC(nullptr);
        BITMAPINFO info = {};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), 1155, 687, 1, 32, BI_RGB};
        void* bits = nullptr;
        HBITMAP section = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HDC memory = CreateCompatibleDC(screen);
        HGDIOBJ old = SelectObject(memory, section);
        std::fill_n(static_cast<uint32_t*>(bits), 1155 * 687, (i % 2) ? 0xFF203040u : 0xFF102030u);
        POINT position = {0, 0}, source = {0, 0};
        SIZE size = {1155, 687};
        BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        UpdateLayeredWindow(window, screen, &position, &size, memory, &source, 0, &blend, ULW_ALPHA);
        SelectObject(memory, old);
        DeleteDC(memory);
        DeleteObject(section);
        ReleaseDC(nullptr, screen);
        QueryPerformanceCounter(&end);
        times.push_back(1000.0 * double(end.QuadPart - begin.QuadPart) / frequency.QuadPart);
    }
    DestroyWindow(window);
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

std::wstring SelfPath() {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    return self;
}

struct StartParts {
    double ole = -1, gdiplus = -1, skinLoad = -1, skinFirstFrame = -1, mainWindow = -1, mainWindowWithPortal = -1;
};

// Where the client's start goes, in this process: the first OLE and GDI+ start-up, the skin's images
// decoded and its first frame drawn, then the whole main window made and shown (skin, tray icon),
// without and with the portal pop-up.
StartParts MeasureStartParts() {
    LARGE_INTEGER frequency, t0, t1;
    QueryPerformanceFrequency(&frequency);
    auto ms = [&] { return 1000.0 * double(t1.QuadPart - t0.QuadPart) / frequency.QuadPart; };
    StartParts parts;
    COleSession ole;
    CGdiplusSession gdiplus;
    QueryPerformanceCounter(&t0);
    ole.Start();
    QueryPerformanceCounter(&t1);
    parts.ole = ms();
    QueryPerformanceCounter(&t0);
    gdiplus.Start();
    QueryPerformanceCounter(&t1);
    parts.gdiplus = ms();
    {
        // The skin alone: its images decoded, then its first frame drawn into a layered window.
        CMainSkin skin;
        QueryPerformanceCounter(&t0);
        skin.Load();
        QueryPerformanceCounter(&t1);
        parts.skinLoad = ms();
        HWND window = CreateWindowExW(WS_EX_LAYERED, L"STATIC", L"skin", WS_POPUP | WS_VISIBLE, 0, 0, 1155, 687,
                                      nullptr, nullptr, nullptr, nullptr);
        QueryPerformanceCounter(&t0);
        skin.Update(window, 0);
        QueryPerformanceCounter(&t1);
        parts.skinFirstFrame = ms();
        DestroyWindow(window);
    }
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    for (bool portal : {false, true}) {
        MainWndSeams seams;
        seams.programFolder = temp;
        seams.networkAlive = [portal] { return portal; };
        QueryPerformanceCounter(&t0);
        auto* main = new CMainWnd(-1, seams);
        HWND window = main->GetSafeHwnd();
        if (!window) {
            delete main;
            continue;
        }
        ShowWindow(window, SW_SHOW);
        UpdateWindow(window);
        QueryPerformanceCounter(&t1);
        (portal ? parts.mainWindowWithPortal : parts.mainWindow) = ms();
        DestroyWindow(window);
    }
    return parts;
}

int Measure(const std::wstring& client, DWORD idleSeconds) {
    // Closing hides to the tray instead of asking whether to exit.
    std::wstring ini = client.substr(0, client.rfind(L'\\') + 1) + L"static.ini";
    WritePrivateProfileStringW(L"mrvn", L"CloseType", L"1", ini.c_str());
    // Three starts of each, one after the other; the last pair stays for the rest.
    std::vector<double> minimalTimes, clientTimes;
    Started minimal, skinned;
    for (int round = 0; round < 3; ++round) {
        minimal = StartAndWait(SelfPath(), L"window");
        skinned = StartAndWait(client, L"");
        if (!minimal.window || !skinned.window) {
            std::printf("RESULT error no-window minimal=%d client=%d\n", minimal.window != nullptr,
                        skinned.window != nullptr);
            return 1;
        }
        minimalTimes.push_back(minimal.secondsToWindow);
        clientTimes.push_back(skinned.secondsToWindow);
        if (round == 2) break;
        PostMessageW(skinned.window, WM_COMMAND, 40007, 0);
        PostMessageW(minimal.window, WM_CLOSE, 0, 0);
        WaitForSingleObject(skinned.info.hProcess, 10000);
        WaitForSingleObject(minimal.info.hProcess, 10000);
    }
    std::sort(minimalTimes.begin(), minimalTimes.end());
    std::sort(clientTimes.begin(), clientTimes.end());
    Sleep(5000); // loaded: the portal page shown, the first frames drawn
    double minimalWs = WorkingSetMiB(minimal.info.hProcess), clientWs = WorkingSetMiB(skinned.info.hProcess);
    PostMessageW(skinned.window, WM_CLOSE, 0, 0);
    for (int i = 0; i < 500 && IsWindowVisible(skinned.window); ++i) Sleep(10);
    bool inTray = !IsWindowVisible(skinned.window) && IsWindow(skinned.window);
    Sleep(2000);
    double minimalCpu0 = CpuSeconds(minimal.info.hProcess), clientCpu0 = CpuSeconds(skinned.info.hProcess);
    Sleep(idleSeconds * 1000);
    double minimalIdle = 100.0 * (CpuSeconds(minimal.info.hProcess) - minimalCpu0) / idleSeconds;
    double clientIdle = 100.0 * (CpuSeconds(skinned.info.hProcess) - clientCpu0) / idleSeconds;
    PostMessageW(skinned.window, WM_COMMAND, 40007, 0);
    PostMessageW(minimal.window, WM_CLOSE, 0, 0);
    WaitForSingleObject(skinned.info.hProcess, 10000);
    WaitForSingleObject(minimal.info.hProcess, 10000);

    double skinMs = SkinUpdateMs(), plainMs = PlainLayeredUpdateMs();
    StartParts parts = MeasureStartParts();
    std::printf("RESULT start_to_window_s client=%.3f minimal=%.3f ratio=%.2f client_best=%.3f minimal_best=%.3f "
                "(medians of 3)\n",
                clientTimes[1], minimalTimes[1], clientTimes[1] / minimalTimes[1], clientTimes[0], minimalTimes[0]);
    std::printf("RESULT working_set_mib client=%.1f minimal=%.1f ratio=%.2f\n", clientWs, minimalWs, clientWs / minimalWs);
    std::printf("RESULT idle_cpu_percent_of_one_core client=%.3f minimal=%.3f seconds=%lu in_tray=%d\n", clientIdle,
                minimalIdle, static_cast<unsigned long>(idleSeconds), inTray ? 1 : 0);
    std::printf("RESULT start_parts_ms ole=%.1f gdiplus=%.1f skin_load=%.1f skin_first_frame=%.1f main_window=%.1f "
                "main_window_with_portal=%.1f\n",
                parts.ole, parts.gdiplus, parts.skinLoad, parts.skinFirstFrame, parts.mainWindow,
                parts.mainWindowWithPortal);
    std::printf("RESULT one_skin_update_ms client=%.2f plain_layered_update=%.2f ratio=%.2f\n", skinMs, plainMs,
                skinMs / plainMs);
    return 0;
}

int MeasureFirstRun(const std::wstring& downloaded) {
    Started minimal = StartAndWait(SelfPath(), L"window");
    // Gone before the first run starts: its window has the client's title.
    if (minimal.window) PostMessageW(minimal.window, WM_CLOSE, 0, 0);
    WaitForSingleObject(minimal.info.hProcess, 10000);
    Started firstRun = StartAndWait(downloaded, L"", true);
    if (!minimal.window || !firstRun.window) {
        std::printf("RESULT error no-window minimal=%d installed=%d\n", minimal.window != nullptr,
                    firstRun.window != nullptr);
        return 1;
    }
    DWORD exitCode = STILL_ACTIVE;
    WaitForSingleObject(firstRun.info.hProcess, 10000);
    GetExitCodeProcess(firstRun.info.hProcess, &exitCode);
    std::printf("RESULT first_run_to_window_s installed=%.3f minimal=%.3f ratio=%.2f installer_exit=%lu\n",
                firstRun.secondsToWindow, minimal.secondsToWindow, firstRun.secondsToWindow / minimal.secondsToWindow,
                static_cast<unsigned long>(exitCode));
    // The installed copy: its tray menu's exit.
    DWORD installedId = 0;
    GetWindowThreadProcessId(firstRun.window, &installedId);
    HANDLE installed = OpenProcess(SYNCHRONIZE, FALSE, installedId);
    PostMessageW(firstRun.window, WM_COMMAND, 40007, 0);
    if (installed) {
        WaitForSingleObject(installed, 10000);
        CloseHandle(installed);
    }
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc >= 2 && std::wstring(argv[1]) == L"window") return RunMinimalWindow();
    if (argc >= 3 && std::wstring(argv[1]) == L"measure") {
        DWORD idle = argc >= 4 ? static_cast<DWORD>(_wtoi(argv[3])) : 60;
        return Measure(argv[2], idle ? idle : 60);
    }
    if (argc >= 3 && std::wstring(argv[1]) == L"install") return MeasureFirstRun(argv[2]);
    std::fprintf(stderr, "usage: mainwnd_bench.exe window | measure CLIENT.exe [IDLE_SECONDS] | install DOWNLOADED.exe\n");
    return 2;
}
