// A player's whole journey with the real executables under Wine, against the stand-in platform, in
// a fresh prefix: download, first run, portal, game, keys, tray, settings, exit, update, uninstall.
// Input comes from the X server (xdotool) as a user's would; every stage leaves a screenshot.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>
#include <wininet.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/PlatformAddresses.h"
#include "app/ProfileFile.h"
#include "game/GameWindowRules.h"
#include "install/LinkPaths.h"
#include "install/ProcessSearch.h"
#include "install/ShellPaths.h"
#include "tests/journey/HostCommand.h"
#include "tests/journey/PageTargets.h"
#include "tests/win/HttpTestServer.h"
#include "tests/win/TestSupport.h"

namespace {

// Read under HKEY_CURRENT_USER by UninstallEntry: step 2 expects the entry present, step 13
// expects it gone.
const std::wstring kUninstallKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\mrvnscmdone";
// The platform offers the client as "CHANNEL_NAME.exe": channel "kiv", file name "1".
constexpr wchar_t kDownloadName[] = L"kiv_1.exe";
// Upper bound for windows, processes and page requests to show up.
constexpr DWORD kWindowWaitMs = 30000;

// Polls every 50 ms, then checks once more after the deadline, so a condition met during the last
// sleep still counts; milliseconds of 0 means a single check.
bool WaitUntil(const std::function<bool()>& done, DWORD milliseconds) {
    for (DWORD begin = GetTickCount(); GetTickCount() - begin < milliseconds; Sleep(50)) {
        if (done()) return true;
    }
    return done();
}

std::string HostVariable(const char* name) {
    char value[1024] = {};
    DWORD length = GetEnvironmentVariableA(name, value, sizeof(value));
    // Empty when the variable is unset or does not fit in 1023 characters, since the call then
    // returns the size it would need.
    return length > 0 && length < sizeof(value) ? std::string(value, length) : std::string();
}

// Fetches url into path over WinInet, bounded in time and size.
bool Download(const std::wstring& url, const std::wstring& path) {
    HINTERNET session = InternetOpenW(L"journey", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    if (!session) return false;
    // Ten seconds both for connecting and for each receive.
    DWORD timeout = 10000;
    InternetSetOptionW(session, INTERNET_OPTION_CONNECT_TIMEOUT, &timeout, sizeof(timeout));
    InternetSetOptionW(session, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof(timeout));
    std::string bytes;
    bool ok = false;
    if (HINTERNET request = InternetOpenUrlW(session, url.c_str(), nullptr, 0,
                                             INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 0)) {
        char buffer[16384];
        DWORD got = 0;
        // Reads 16 KiB chunks until a zero-length read, a failing read or 32 MiB collected.
        while (InternetReadFile(request, buffer, sizeof(buffer), &got) && got > 0 && bytes.size() < (32u << 20)) {
            bytes.append(buffer, got);
        }
        // Stopping at the 32 MiB cap leaves got above zero, so such a download fails, as does an
        // empty body.
        ok = got == 0 && !bytes.empty();
        InternetCloseHandle(request);
    }
    InternetCloseHandle(session);
    // Nothing is written unless the download succeeded.
    return ok && WriteTextFile(path, bytes);
}

std::wstring ClassOf(HWND window) {
    wchar_t name[128] = {};
    GetClassNameW(window, name, 128);
    return name;
}

RECT RectOf(HWND window) {
    RECT r = {};
    GetWindowRect(window, &r);
    return r;
}

// Gives "left,top WxH", e.g. {10,20,110,70} becomes "10,20 100x50"; step 4 also compares two
// rectangles through this text.
std::string Describe(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
           std::to_string(r.bottom - r.top);
}

// Passed to the enumeration callbacks through LPARAM; found collects the matching windows in the
// order EnumWindows visits them.
struct WindowSearch {
    DWORD processId;
    std::vector<HWND> found;
};

// Returns TRUE every time so the enumeration covers all top-level windows.
BOOL CALLBACK CollectWindow(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<WindowSearch*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId && IsWindowVisible(window)) search->found.push_back(window);
    return TRUE;
}

// Takes hidden windows too, so MainWindow still finds the main window while it is hidden.
BOOL CALLBACK CollectAll(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<WindowSearch*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId) search->found.push_back(window);
    return TRUE;
}

// The visible top-level windows of a process.
std::vector<HWND> VisibleWindows(DWORD processId) {
    WindowSearch search = {processId, {}};
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A ping the platform received: its type, the channel it came from and whether its signature held.
struct Ping {
    std::string type, from;
    bool valid = false;
};

// The pattern is 1 + key + 4 characters long, hence key.size() + 5: for key "type", at lands on
// the first character after `"type": "`. Without a closing quote the rest of the text is returned;
// a missing key gives "".
std::string JsonText(const std::string& object, const std::string& key) {
    size_t at = object.find("\"" + key + "\": \"");
    if (at == std::string::npos) return "";
    at += key.size() + 5;
    return object.substr(at, object.find('"', at) - at);
}

std::vector<Ping> PingsOf(const std::string& log) {
    std::vector<Ping> pings;
    // Searching again from at + 1 moves past the ping just read, so each occurrence is taken once,
    // in log order.
    for (size_t at = log.find("\"ping\": {"); at != std::string::npos; at = log.find("\"ping\": {", at + 1)) {
        // Only the text up to the next '}' is read as the ping's fields; a field absent there
        // reads as "", and a missing signature_valid counts as invalid.
        std::string ping = log.substr(at, log.find('}', at) - at);
        pings.push_back({JsonText(ping, "type"), JsonText(ping, "from"),
                         ping.find("\"signature_valid\": true") != std::string::npos});
    }
    return pings;
}

// The steps share state through the fixture: AttachToClient sets clientId and clientProcess, which
// every window lookup relies on; stage numbers the screenshots, and version is the state text that
// ClickPortal hands to PagePointOf.
class Journey : public testing::Test {
protected:
    // A fatal assertion here stops the test before its body; running "true" proves the whole host
    // round trip before any step needs it.
    void SetUp() override {
        ASSERT_TRUE(platform.Available()) << "no stand-in platform: MORVANE_PLATFORM_SERVER names none";
        std::string artefacts = HostVariable("MORVANE_JOURNEY_ARTEFACTS");
        ASSERT_FALSE(artefacts.empty()) << "MORVANE_JOURNEY_ARTEFACTS names no folder for the screenshots";
        host = std::make_unique<HostCommands>(artefacts);
        ASSERT_TRUE(host->Run("true")) << "host commands cannot be run from the prefix";
        // Released again in TearDown.
        CoInitialize(nullptr);
        // The client reaches the stand-in as the platform; the start ping comes after 1.5 s, not 10 s.
        SetEnvironmentVariableW(kPlatformHostVariable, platform.HostAndPort().c_str());
        SetEnvironmentVariableW(L"MORVANE_TEST_STARTPING_MS", L"1500");
        appData = SpecialFolderPath(CSIDL_APPDATA);
        // The installed copy must live at exactly this path: AttachToClient looks for processes
        // running from client, and step 13 compares the uninstall string with a file in install.
        install = appData + L"\\ruvexal\\mrvnscmdone\\";
        client = install + L"mrvnscmdone.exe";
        startMenu = SpecialFolderPath(CSIDL_STARTMENU);
        desktop = SpecialFolderPath(CSIDL_COMMON_DESKTOPDIRECTORY);
        // Whether update.exe is present in this folder next to the test binaries decides whether
        // steps 9 and 12 run.
        platformFiles = TestBinFolder() + L"..\\platform-files\\";
    }
    void TearDown() override {
        // Whatever a failed step left running ends with the test.
        FindProcess(install, L"", true);
        CoUninitialize();
    }

    // Each step calls Begin once, so stage equals the step number used in screenshot names.
    void Begin(const char* step) {
        printf("== %s\n", step);
        fflush(stdout);
        ++stage;
    }
    // Only reports; the step counts as passed.
    void Skip(const char* why) {
        printf("step skipped: %s\n", why);
        fflush(stdout);
    }
    void Screenshot(const char* name) {
        char file[64];
        // Stage 3 and "portal" give "03-portal", stored by the host as 03-portal.png.
        snprintf(file, sizeof(file), "%02d-%s", stage, name);
        EXPECT_TRUE(host->Screenshot(file)) << "screenshot " << file;
    }
    bool Clicked(POINT at, int button = 1) { return host->Click(at, button); }

    // The installed client's process, once it runs.
    bool AttachToClient() {
        DWORD id = 0;
        WaitUntil([&] {
            std::vector<DWORD> ids = ProcessesRunningFrom(client);
            // Only a single process running from client counts; while two copies run, as during a
            // hand-off, the wait goes on.
            if (ids.size() == 1) id = ids[0];
            return id != 0;
        }, kWindowWaitMs);
        if (id == 0) return false;
        clientId = id;
        // SYNCHRONIZE lets steps 11 and 12 wait for the exit, and the query right lets step 11
        // read the exit code; false when no single process appeared in time or the handle could
        // not be opened.
        clientProcess = ScopedHandle(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
        return static_cast<bool>(clientProcess);
    }
    // The client's main window: titled as the game window is, of another class.
    HWND MainWindow() {
        // Hidden windows count too, so steps 4 and 6 can check that the main window stays hidden.
        WindowSearch search = {clientId, {}};
        EnumWindows(CollectAll, reinterpret_cast<LPARAM>(&search));
        for (HWND window : search.found) {
            wchar_t title[32] = {};
            GetWindowTextW(window, title, 32);
            // The game window carries the same title, so its class rules it out; titles are
            // compared over at most 31 characters.
            if (wcscmp(title, L"kivMorvane") == 0 && ClassOf(window) != L"MorvaneGameWindow") return window;
        }
        return nullptr;
    }
    // Answers the client's question box with caption by clicking its button labelled answer.
    void Answer(const wchar_t* caption, const wchar_t* answer) {
        HWND box = nullptr;
        // "#32770" is the dialog class; the box must exist and be visible within 10 s.
        ASSERT_TRUE(WaitUntil([&] { return (box = FindWindowW(L"#32770", caption)) && IsWindowVisible(box); }, 10000))
            << "no question";
        HWND button = FindWindowExW(box, nullptr, L"Button", answer);
        ASSERT_TRUE(button);
        RECT b = RectOf(button);
        // The click goes through the X server at the button's centre, as a user's would, rather
        // than as a posted message.
        ASSERT_TRUE(Clicked({(b.left + b.right) / 2, (b.top + b.bottom) / 2}));
        EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box); }, 10000)) << "the question stays";
    }
    // The visible top-level window of the client whose class is name.
    HWND VisibleOfClass(const wchar_t* name) {
        for (HWND window : VisibleWindows(clientId)) {
            // The first match in enumeration order wins.
            if (ClassOf(window) == name) return window;
        }
        return nullptr;
    }
    // The visible top-level window of the client with this size.
    HWND VisibleOfSize(int width, int height) {
        for (HWND window : VisibleWindows(clientId)) {
            RECT r = RectOf(window);
            // Step 10 finds the settings window by its 340 by 200 size this way.
            if (r.right - r.left == width && r.bottom - r.top == height) return window;
        }
        return nullptr;
    }
    // The portal pop-up: a visible window of the client, other than the main and the game window,
    // with a page view in it.
    HWND PortalWindow() {
        HWND main = MainWindow();
        for (HWND window : VisibleWindows(clientId)) {
            // The first window passing all three tests wins.
            if (window != main && ClassOf(window) != L"MorvaneGameWindow" && FindPageView(window)) return window;
        }
        return nullptr;
    }
    HWND GameWindow() { return VisibleOfClass(L"MorvaneGameWindow"); }
    // The chat window: made a child of the game window, so no top-level window.
    HWND ChatWindow(HWND game) {
        // Only direct children of the game window are searched.
        HWND chat = FindWindowExW(game, nullptr, L"MorvaneChatWindow", nullptr);
        return chat && IsWindowVisible(chat) ? chat : nullptr;
    }

    // Counts are cumulative over the whole test, so steps read a count before acting and compare
    // afterwards. TargetRequests("/x") counts lines containing `"target": "/x"`.
    int LogLinesWith(const std::string& text) { return platform.LinesWith(text); }
    int TargetRequests(const std::string& target) { return LogLinesWith("\"target\": \"" + target + "\""); }

    // Clicks a link or button of the portal page by the start of its label.
    void ClickPortal(const std::wstring& label) {
        HWND portal = PortalWindow();
        ASSERT_TRUE(portal) << "no portal window";
        HWND view = FindPageView(portal);
        ASSERT_TRUE(view);
        // The page source is read from the source tree through its host path.
        std::string html = ReadWholeFile(WindowsPathOfHost(MORVANE_SOURCE_DIR "/tools/platform/portal.html"));
        ASSERT_FALSE(html.empty());
        POINT at = {};
        // PagePointOf gets the view, the page source, the state text "客户端版本：" plus version, and
        // the label, and must yield the screen point to click.
        ASSERT_TRUE(PagePointOf(view, html, {{L"state", L"客户端版本：" + version}}, label, at));
        ASSERT_TRUE(Clicked(at));
    }

    // The tray icon: Wine's system tray window draws its icons from the start of its client area.
    POINT TrayIcon() {
        HWND tray = FindWindowW(nullptr, L"Wine System Tray");
        POINT origin = {0, 0};
        ClientToScreen(tray, &origin);
        // The icon is taken to lie 12 and 11 pixels into the tray's client area; the printout
        // helps when the click misses.
        POINT icon = {origin.x + 12, origin.y + 11};
        printf("tray window %s, client at %ld,%ld: clicking %ld,%ld\n", Describe(RectOf(tray)).c_str(), origin.x,
               origin.y, icon.x, icon.y);
        return icon;
    }
    // Right-clicks the tray icon and picks the menu item at position item.
    void TrayMenu(int item) {
        // From elsewhere onto the icon, as a hand moves, so the tray sees the pointer arrive.
        POINT icon = TrayIcon();
        // Starts the pointer 60 pixels right of and below the icon before the right click moves it
        // there.
        host->Xdo("mousemove " + std::to_string(icon.x + 60) + " " + std::to_string(icon.y + 60));
        ASSERT_TRUE(Clicked(icon, 3));
        HWND menu = nullptr;
        if (!WaitUntil([&] { return (menu = VisibleOfClass(L"#32768")) != nullptr; }, 3000)) {
            // Wine's stand-alone tray does not always pass the click on: the icon's callback as the shell sends it.
            printf("the tray click opened no menu: sending the icon's right-button callback\n");
            // The posted message carries wParam 5 and WM_RBUTTONDOWN as lParam.
            PostMessageW(MainWindow(), WM_USER + 100, 5, WM_RBUTTONDOWN);
        }
        // "#32768" is the menu class; the menu must show within 10 s, whichever way it was opened.
        ASSERT_TRUE(WaitUntil([&] { return (menu = VisibleOfClass(L"#32768")) != nullptr; }, 10000))
            << "the tray menu did not open";
        Screenshot("tray-menu");
        // item + 1 presses of Down, then Enter: TrayMenu(2) sends three presses, TrayMenu(3) four.
        for (int i = 0; i <= item; ++i) PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
        PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
        ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(menu); }, 10000)) << "the tray menu stays open";
    }

    // Every ping must carry a valid signature and come from "kiv"; then the types must match in
    // number and order.
    void ExpectPings(const std::vector<std::string>& types) {
        std::vector<Ping> pings = PingsOf(platform.Log());
        std::vector<std::string> got;
        for (const Ping& ping : pings) {
            got.push_back(ping.type);
            EXPECT_TRUE(ping.valid) << ping.type << ": invalid signature";
            EXPECT_EQ(ping.from, "kiv") << ping.type;
        }
        EXPECT_EQ(got, types);
    }
    // "<missing>" tells an absent key from an empty one in section mrvn of static.ini.
    std::wstring Setting(const wchar_t* key) { return ReadProfileText(install + L"static.ini", L"mrvn", key, L"<missing>"); }
    std::wstring UninstallEntry(const wchar_t* name) {
        wchar_t value[1024] = {};
        // The size is in bytes; a missing value, another type or one longer than the buffer all
        // give "<missing>".
        DWORD size = sizeof(value);
        if (RegGetValueW(HKEY_CURRENT_USER, kUninstallKey.c_str(), name, RRF_RT_REG_SZ, nullptr, value, &size) !=
            ERROR_SUCCESS) {
            return L"<missing>";
        }
        return value;
    }

    // The server is named by MORVANE_PLATFORM_SERVER, and Available is false when it names none,
    // which SetUp rejects.
    HttpTestServer platform{L"MORVANE_PLATFORM_SERVER"};
    std::unique_ptr<HostCommands> host;
    ScratchFolder downloads;
    std::wstring appData, install, client, startMenu, desktop, platformFiles, download;
    // The state text of the first build; step 12 sets "1002" for the updated build.
    std::wstring version = L"1001";
    DWORD clientId = 0;
    ScopedHandle clientProcess;
    int stage = 0;
};

// The steps run in order inside one test, each relying on what the previous left behind: the
// installed client, clientId, open windows and request counts. A fatal assertion ends the rest,
// and TearDown ends anything left running.
TEST_F(Journey, FromDownloadToUninstall) {
    const bool withUpdate = PathExists(platformFiles + L"update.exe");
    // Set in step 3 once the client is installed, from the presence of the plug-in file.
    bool withService = false;

    {
        SCOPED_TRACE("step 1: the client is downloaded from the platform");
        Begin("step 1: the client is downloaded from the platform");
        download = downloads.Path() + kDownloadName;
        ASSERT_TRUE(Download(platform.Url(L"/clients/") + kDownloadName, download));
        // The platform must serve the very build under test.
        EXPECT_EQ(ReadWholeFile(download), ReadWholeFile(TestBinFolder() + L"morvane.exe"));
        EXPECT_EQ(TargetRequests("/clients/kiv_1.exe"), 1);
    }
    {
        SCOPED_TRACE("step 2: the first run installs silently and starts the installed copy");
        Begin("step 2: the first run installs silently and starts the installed copy");
        DWORD begin = GetTickCount();
        // The first run must end on its own within 60 s with code 0, having installed and started
        // the installed copy.
        ProcessResult run = RunProcess(download, L"", 60000);
        ASSERT_TRUE(run.finished) << "the first run did not end";
        EXPECT_EQ(run.exitCode, 0u);
        printf("first run took %lu ms\n", GetTickCount() - begin);
        // The installed copy is byte for byte the download.
        EXPECT_EQ(ReadWholeFile(client), ReadWholeFile(download));
        ASSERT_TRUE(AttachToClient()) << "the installed copy was not started";
        // Exactly these three pings in this order before any start ping.
        ExpectPings({"install", "new_install_success", "install_success"});
        EXPECT_EQ(UninstallEntry(L"DisplayName"), L"Morvane");
        EXPECT_TRUE(PathExists(desktop + L"\\Morvane.lnk"));
        EXPECT_TRUE(PathExists(ProgramGroupLinkPath(startMenu, kLinkName)));
    }
    {
        SCOPED_TRACE("step 3: the portal window appears with its page and welcome text");
        Begin("step 3: the portal window appears with its page and welcome text");
        HWND main = nullptr;
        // The main window may exist before it shows, so visibility is part of the wait.
        ASSERT_TRUE(WaitUntil([&] { return (main = MainWindow()) && IsWindowVisible(main); }, kWindowWaitMs));
        RECT r = RectOf(main);
        EXPECT_EQ(r.right - r.left, 1155) << Describe(r);
        EXPECT_EQ(r.bottom - r.top, 687) << Describe(r);
        // Centred with integer division: on a 1920 by 1080 screen, left is (1920 - 1155) / 2 = 382
        // and top is (1080 - 687) / 2 = 196.
        EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - 1155) / 2) << Describe(r);
        EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - 687) / 2) << Describe(r);
        // The pop-up shows itself once its page has loaded and given the player's name to the client.
        HWND portal = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (portal = PortalWindow()) != nullptr; }, kWindowWaitMs))
            << "the portal page did not show";
        RECT p = RectOf(portal);
        // The pop-up must lie fully inside the client window's rectangle.
        EXPECT_TRUE(p.left >= r.left && p.right <= r.right && p.top >= r.top && p.bottom <= r.bottom)
            << "portal " << Describe(p) << " outside the client " << Describe(r);
        EXPECT_TRUE(host->StackedAbove(portal, main)) << "the portal pop-up is hidden behind the client window";
        EXPECT_EQ(TargetRequests("/game/s/mrvn/?uid=kiv&suid=1"), 1);
        // Exactly four pings: the start ping follows the installation's three after the 1.5 s set
        // in SetUp.
        ASSERT_TRUE(WaitUntil([&] { return PingsOf(platform.Log()).size() == 4; }, 15000)) << "no start ping";
        ExpectPings({"install", "new_install_success", "install_success", "start"});
        withService = PathExists(install + L"ZARera_qv.dll");
        Screenshot("portal");
        if (withService) {
            // Customer service is set up from the portal and waits for the game window.
            ASSERT_NO_FATAL_FAILURE(ClickPortal(L"联系客服"));
        }
    }
    // Kept for step 5, which right-clicks the same point.
    POINT pageCentre = {};
    {
        SCOPED_TRACE("step 4: the page opens the game");
        Begin("step 4: the page opens the game");
        ASSERT_NO_FATAL_FAILURE(ClickPortal(L"双线一区"));
        HWND game = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (game = GameWindow()) != nullptr; }, kWindowWaitMs)) << "no game window";
        // The first game window opens maximized over the work area; the client window hides.
        RECT work = {};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        RECT g = RectOf(game);
        // Compared as text, so a failure shows both rectangles.
        EXPECT_EQ(Describe(g), Describe(work));
        wchar_t title[64] = {};
        GetWindowTextW(game, title, 64);
        EXPECT_STREQ(title, L"kivMorvane");
        EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(MainWindow()); }, 10000)) << "the client window stays";
        // The game page must have been asked for exactly once and the game window must hold a page
        // view.
        EXPECT_TRUE(WaitUntil([&] { return TargetRequests("/game/play/?server=1") == 1 && FindPageView(game); }, kWindowWaitMs))
            << "the game page was not asked for";
        RECT page = {};
        GetWindowRect(FindPageView(game), &page);
        pageCentre = {(page.left + page.right) / 2, (page.top + page.bottom) / 2};
        Screenshot("game");
    }
    {
        SCOPED_TRACE("step 5: F9 reloads the game, a right click reaches the page");
        Begin("step 5: F9 reloads the game, a right click reaches the page");
        HWND game = GameWindow();
        ASSERT_TRUE(game);
        // The count before F9; exactly one more load must follow.
        int loads = TargetRequests("/game/play/?server=1");
        ASSERT_TRUE(host->Keys(game, "F9"));
        EXPECT_TRUE(WaitUntil([&] { return TargetRequests("/game/play/?server=1") == loads + 1; }, kWindowWaitMs))
            << "F9 did not reload the game";
        // The page reports the click with the cursor's screen position, then loads itself again.
        loads = TargetRequests("/game/play/?server=1");
        ASSERT_TRUE(Clicked(pageCentre, 3));
        // %2C is a URL-encoded comma, so the page centre (960,540) expects
        // "args=2%2C960%2C540%2C0" to appear in exactly one log line.
        std::string args = "args=2%2C" + std::to_string(pageCentre.x) + "%2C" + std::to_string(pageCentre.y) + "%2C0";
        EXPECT_TRUE(WaitUntil([&] { return LogLinesWith("what=clientCallJs&" + args) == 1; }, kWindowWaitMs))
            << "no clientCallJs with " << args;
        // At least one more load, since the page may load more than once.
        EXPECT_TRUE(WaitUntil([&] { return TargetRequests("/game/play/?server=1") >= loads + 1; }, kWindowWaitMs))
            << "the game page did not come back";
        Screenshot("game-reported");
    }
    {
        SCOPED_TRACE("step 6: the boss key hides and shows the game window");
        Begin("step 6: the boss key hides and shows the game window");
        HWND game = GameWindow();
        ASSERT_TRUE(game);
        // The stored boss key: a function key as the installation writes it.
        int vk = _wtoi(Setting(L"hotkey").c_str()) & 0xFFFF;
        ASSERT_TRUE(vk >= VK_F1 && vk <= VK_F24) << "boss key " << vk;
        std::string key = "F" + std::to_string(vk - VK_F1 + 1);
        ASSERT_TRUE(host->Keys(game, key));
        EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(game); }, 10000)) << key << " did not hide the game window";
        // Hiding the game must not bring the main window back.
        EXPECT_FALSE(IsWindowVisible(MainWindow()));
        Screenshot("boss-key-hidden");
        // A hot key reaches Wine while one of its windows has the X focus: the tray's.
        HWND tray = FindWindowW(nullptr, L"Wine System Tray");
        ASSERT_TRUE(tray);
        ASSERT_TRUE(host->Keys(tray, key));
        EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(game) != FALSE; }, 10000)) << key << " did not show it again";
        EXPECT_FALSE(IsWindowVisible(MainWindow()));
    }
    {
        SCOPED_TRACE("step 7: customer service: a message arrives, the chat opens and closes");
        Begin("step 7: customer service: a message arrives, the chat opens and closes");
        if (!withService) {
            Skip("the client carries no customer-service plug-in (no ZARera_qv.dll in its folder)");
        } else {
            HWND game = GameWindow();
            ASSERT_TRUE(game);
            std::wstring answer = platform.Url(L"/cs/send?userid=kiv&text=hello");
            ASSERT_TRUE(Download(answer, downloads.Path() + L"cs-send.txt"));
            RECT g = RectOf(game);
            // The caption's customer-service button, without the bind button shown.
            POINT button = {g.left + (g.right - g.left) - 410 + 41, g.top + 15};
            Sleep(1300); // two blink steps: the screenshot shows the waiting message
            Screenshot("service-waiting");
            ASSERT_TRUE(Clicked(button));
            HWND chat = nullptr;
            ASSERT_TRUE(WaitUntil([&] { return (chat = ChatWindow(game)) != nullptr; }, kWindowWaitMs))
                << "no chat window";
            RECT c = RectOf(chat);
            EXPECT_EQ(c.right - c.left, 494) << Describe(c);
            EXPECT_EQ(c.bottom - c.top, 551) << Describe(c);
            // Centred in the game window with integer division: a game window at 0,0 of 1920 by
            // 1040 puts the chat at 713, 244.
            EXPECT_EQ(c.left, g.left + (g.right - g.left - 494) / 2) << Describe(c);
            EXPECT_EQ(c.top, g.top + (g.bottom - g.top - 551) / 2) << Describe(c);
            Screenshot("chat");
            // A point 474 pixels in and 12 down in the chat, after which the chat must close or
            // hide.
            ASSERT_TRUE(Clicked({c.left + 474, c.top + 12}));
            EXPECT_TRUE(WaitUntil([&] { return !IsWindow(chat) || !IsWindowVisible(chat); }, 10000)) << "the chat stays";
        }
    }
    {
        SCOPED_TRACE("step 8: back to the portal");
        Begin("step 8: back to the portal");
        HWND game = GameWindow();
        ASSERT_TRUE(game);
        RECT g = RectOf(game);
        // The exit button's rectangle from the caption layout for this width and the shipped
        // images, relative to the window; its centre plus the window origin is clicked.
        SkinRect exit = LayOutCaption(g.right - g.left, ShippedCaptionImages())[kExitButton];
        // The count of portal loads before leaving; exactly one more must follow.
        int loads = TargetRequests("/game/s/mrvn/?uid=kiv&suid=1");
        ASSERT_TRUE(Clicked({g.left + (exit.left + exit.right) / 2, g.top + (exit.top + exit.bottom) / 2}));
        Screenshot("leave-question");
        // The exit click asks first; answering 确定 must close the game window.
        ASSERT_NO_FATAL_FAILURE(Answer(L"退出提示", L"确定"));
        EXPECT_TRUE(WaitUntil([&] { return !IsWindow(game); }, 10000)) << "the game window stays";
        EXPECT_TRUE(WaitUntil([&] { return MainWindow() && IsWindowVisible(MainWindow()); }, 10000));
        EXPECT_TRUE(WaitUntil([&] { return TargetRequests("/game/s/mrvn/?uid=kiv&suid=1") == loads + 1; }, kWindowWaitMs))
            << "the portal page was not loaded again";
        EXPECT_TRUE(WaitUntil([&] { return PortalWindow() != nullptr; }, kWindowWaitMs)) << "no portal window";
        Sleep(500); // the page view paints after it shows
        Screenshot("portal-again");
        // Checked again now that the main window is shown again over a fresh portal.
        EXPECT_TRUE(WaitUntil([&] { return host->StackedAbove(PortalWindow(), MainWindow()); }, 5000))
            << "the portal pop-up lies behind the client window shown again";
    }
    // Filled in step 9 and compared again in step 12.
    std::string updateBytes;
    {
        SCOPED_TRACE("step 9: the page announces an update, it downloads");
        Begin("step 9: the page announces an update, it downloads");
        if (!withUpdate) {
            Skip("the platform offers no update (no update.exe among its files)");
        } else {
            updateBytes = ReadWholeFile(platformFiles + L"update.exe");
            ASSERT_NO_FATAL_FAILURE(ClickPortal(L"检查更新"));
            EXPECT_TRUE(WaitUntil([&] { return TargetRequests("/clients/update.exe") == 1; }, kWindowWaitMs))
                << "the update was not asked for";
            // The downloaded build lies in the program folder under a name of its own.
            EXPECT_TRUE(WaitUntil([&] {
                WIN32_FIND_DATAW found;
                HANDLE search = FindFirstFileW((install + L"*.exe").c_str(), &found);
                bool seen = false;
                // more starts as whether a first file was found and the loop stops on the first
                // match: any .exe other than mrvnscmdone.exe whose bytes equal the update counts.
                for (BOOL more = search != INVALID_HANDLE_VALUE; more && !seen; more = FindNextFileW(search, &found)) {
                    std::wstring name = found.cFileName;
                    seen = name != L"mrvnscmdone.exe" && ReadWholeFile(install + name) == updateBytes;
                }
                if (search != INVALID_HANDLE_VALUE) FindClose(search);
                return seen;
            }, kWindowWaitMs)) << "the update was not written into the program folder";
        }
    }
    {
        SCOPED_TRACE("step 10: the tray menu's settings window: a mark changed, OK");
        Begin("step 10: the tray menu's settings window: a mark changed, OK");
        // Three Down presses then Enter.
        ASSERT_NO_FATAL_FAILURE(TrayMenu(2));
        HWND settings = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (settings = VisibleOfSize(340, 200)) != nullptr; }, 10000))
            << "no settings window";
        RECT s = RectOf(settings);
        // Nothing stored yet: "最小化到托盘" is marked; the user picks "直接退出".
        ASSERT_TRUE(Clicked({s.left + 48, s.top + 73}));
        // Working the tray menu must not leave the main window above the portal pop-up.
        EXPECT_TRUE(WaitUntil([&] { return host->StackedAbove(PortalWindow(), MainWindow()); }, 5000))
            << "the tray menu left the portal pop-up behind the client window";
        EXPECT_TRUE(host->StackedAbove(settings, PortalWindow())) << "the portal pop-up covers the settings window";
        Screenshot("settings");
        // The OK click; the window must then close or hide.
        ASSERT_TRUE(Clicked({s.left + 175, s.top + 177}));
        EXPECT_TRUE(WaitUntil([&] { return !IsWindow(settings) || !IsWindowVisible(settings); }, 10000))
            << "the settings window stays after OK";
    }
    {
        SCOPED_TRACE("step 11: the tray menu's exit ends the client and writes its settings");
        Begin("step 11: the tray menu's exit ends the client and writes its settings");
        // Four Down presses then Enter.
        ASSERT_NO_FATAL_FAILURE(TrayMenu(3));
        // The client must end within 15 s with exit code 0.
        ASSERT_EQ(WaitForSingleObject(clientProcess.Get(), 15000), WAIT_OBJECT_0) << "the client still runs";
        DWORD code = 1;
        GetExitCodeProcess(clientProcess.Get(), &code);
        EXPECT_EQ(code, 0u);
        // Each key in static.ini must hold exactly this text after the exit; an absent key reads
        // as <missing> and fails.
        const std::pair<const wchar_t*, const wchar_t*> saved[] = {
            {L"CloseType", L"2"}, {L"AutoStart", L"1"}, {L"hotkey", L"128"}, {L"hotName", L"F10"},
            {L"uid", L"kiv"}, {L"filename", L"1"}, {L"start", L"1"}};
        for (const auto& [key, value] : saved) EXPECT_EQ(Setting(key), value) << key;
        Screenshot("after-exit");
    }
    {
        SCOPED_TRACE("step 12: the next start applies the update and comes back as the new build");
        Begin("step 12: the next start applies the update and comes back as the new build");
        if (!withUpdate) {
            Skip("no update was downloaded");
        } else {
            // Started straight from the installed path, not from the download.
            ScopedHandle next = StartProcess(client, L"");
            ASSERT_TRUE(next);
            // The hand-offs end in one installed copy of the new build with its window shown.
            EXPECT_TRUE(WaitUntil([&] { return ReadWholeFile(client) == updateBytes; }, kWindowWaitMs))
                << "the installed program is not the new build";
            // Cleared so that, if no single new process is found, the window lookups do not match
            // the process that ended in step 11.
            clientId = 0;
            ASSERT_TRUE(AttachToClient());
            EXPECT_TRUE(WaitUntil([&] { return MainWindow() && IsWindowVisible(MainWindow()); }, kWindowWaitMs));
            Screenshot("updated");
            version = L"1002";
            ASSERT_NO_FATAL_FAILURE(TrayMenu(3));
            EXPECT_EQ(WaitForSingleObject(clientProcess.Get(), 15000), WAIT_OBJECT_0) << "the new build still runs";
        }
        // With an update the number of start pings is not fixed, so only the signatures are
        // checked.
        std::vector<Ping> pings = PingsOf(platform.Log());
        for (const Ping& ping : pings) EXPECT_TRUE(ping.valid) << ping.type;
    }
    {
        SCOPED_TRACE("step 13: the uninstaller from the uninstall entry removes every trace");
        Begin("step 13: the uninstaller from the uninstall entry removes every trace");
        std::wstring uninstaller = UninstallEntry(L"UninstallString");
        // The uninstall entry must point at the uninstaller in the install folder.
        ASSERT_EQ(uninstaller, install + L"unists.exe");
        ScopedHandle run = StartProcess(uninstaller, L"");
        ASSERT_TRUE(run);
        HWND question = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (question = FindWindowW(L"#32770", L"卸载Morvane")) != nullptr; }, kWindowWaitMs))
            << "the uninstaller asked nothing";
        Screenshot("uninstall-question");
        // Answered with a posted IDYES rather than a click.
        PostMessageW(question, WM_COMMAND, IDYES, 0);
        HWND done = nullptr;
        // The closing message reuses the question's caption, so only a different window handle
        // marks it.
        ASSERT_TRUE(WaitUntil([&] {
            done = FindWindowW(L"#32770", L"卸载Morvane");
            return done && done != question;
        }, kWindowWaitMs)) << "no closing message";
        Screenshot("uninstalled");
        PostMessageW(done, WM_COMMAND, IDOK, 0);
        // The uninstaller must itself end within 15 s of the OK.
        ASSERT_EQ(WaitForSingleObject(run.Get(), 15000), WAIT_OBJECT_0) << "the uninstaller still runs";
        // It removes its own folder a moment after it has ended.
        EXPECT_TRUE(WaitUntil([&] { return !PathExists(install); }, 15000)) << "install folder";
        EXPECT_FALSE(PathExists(appData + L"\\ruvexal"));
        // The program group's parent folder in the Start menu must be gone as well.
        EXPECT_FALSE(PathExists(ProgramGroupParent(startMenu)));
        EXPECT_FALSE(PathExists(desktop + L"\\Morvane.lnk"));
        EXPECT_FALSE(PathExists(QuickLaunchFolder(appData) + L"\\Morvane.lnk"));
        EXPECT_EQ(UninstallEntry(L"DisplayName"), L"<missing>");
        // No process may still run from the install folder.
        EXPECT_TRUE(ProcessesRunningFrom(install).empty());
        // What the platform received in all: the installation's pings, then one start ping per start.
        if (!withUpdate) ExpectPings({"install", "new_install_success", "install_success", "start"});
    }
}

} // namespace
