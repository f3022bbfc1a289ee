// First-run installation with the real executable: a downloaded file installs itself into the
// user's application data, links itself, registers its uninstaller, reports to the stand-in
// platform and starts the installed copy.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>
#include <shlobj.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include "app/ConfigKeys.h"
#include "framework/ComPtr.h"
#include "app/PlatformAddresses.h"
#include "app/ProfileFile.h"
#include "game/PluginFiles.h"
#include "install/LinkPaths.h"
#include "install/ProcessSearch.h"
#include "install/ShellPaths.h"
#include "net/CodePages.h"
#include "net/HttpClient.h"
#include "tests/win/HttpTestServer.h"
#include "tests/win/TestSupport.h"

namespace {

// The uninstall entry lives under HKEY_CURRENT_USER. RegistryText reads it, and Clean deletes it.
const std::wstring kUninstallKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\mrvnscmdone";
// Named after the download's file name. ReportVersion writes its Version value, and TearDown
// removes the key.
const std::wstring kAppDefaults = L"Software\\Wine\\AppDefaults\\abc_123.exe";

// Gives "<missing>" when the value is absent, is not a string or does not fit in 1024 characters.
// The uninstall tests compare against that text.
std::wstring RegistryText(const std::wstring& name) {
    wchar_t value[1024] = {};
    DWORD size = sizeof(value);
    if (RegGetValueW(HKEY_CURRENT_USER, kUninstallKey.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, value, &size) !=
        ERROR_SUCCESS) {
        return L"<missing>";
    }
    return value;
}

// Polls every 100 ms and checks once more after the time is up, so a condition that turns true at
// the deadline still counts.
bool WaitUntil(const std::function<bool()>& done, DWORD milliseconds) {
    for (DWORD waited = 0; waited < milliseconds; waited += 100) {
        if (done()) return true;
        Sleep(100);
    }
    return done();
}

// A stand-in platform that holds the requests it receives: until holdCount of them wait, or
// holdMs after the first, then it answers them all and every later one at once. With holdCount 0
// it never answers, like a server that accepts and hangs.
class HoldingServer {
public:
    // Binds to port 0 on loopback so the system picks a free port, which getsockname then reads.
    // On any failure the constructor returns early with port 0 and no serving thread.
    HoldingServer(size_t holdCount, DWORD holdMs) : holdCount_(holdCount), holdMs_(holdMs) {
        WSADATA data;
        started_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
        listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int length = sizeof(address);
        if (listener_ == INVALID_SOCKET || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            listen(listener_, 16) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return;
        }
        port_ = ntohs(address.sin_port);
        // The thread starts only once the port is known.
        thread_ = std::thread([this] { Serve(); });
    }
    // Join first, because Serve notices stop_ within one 50 ms select. Sockets that were held but
    // never answered, as with holdCount 0, are closed only here.
    ~HoldingServer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        for (SOCKET s : held_) closesocket(s);
        if (listener_ != INVALID_SOCKET) closesocket(listener_);
        if (started_) WSACleanup();
    }
    std::wstring HostAndPort() const { return L"127.0.0.1:" + std::to_wstring(port_); }
    // True once any connection has been accepted, whether or not it was answered.
    bool WaitForConnection(DWORD milliseconds) const {
        return WaitUntil([&] { return connections_ > 0; }, milliseconds);
    }

private:
    // Runs on its own thread. The release happens at most once; after it, each new connection is
    // answered as soon as it is accepted. Example: with (3, 5000) and only two clients, both are
    // answered 5 seconds after the first arrived.
    void Serve() {
        DWORD firstAt = 0;
        bool released = false;
        while (!stop_) {
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(listener_, &readable);
            timeval wait = {0, 50000};
            // The 50 ms timeout bounds how long a stop request waits.
            if (select(0, &readable, nullptr, nullptr, &wait) == 1) {
                SOCKET client = accept(listener_, nullptr, nullptr);
                if (client != INVALID_SOCKET) {
                    // The post-increment is 0 only for the first accepted connection, so firstAt
                    // marks when holding began.
                    if (connections_++ == 0) firstAt = GetTickCount();
                    if (released) {
                        Answer(client);
                    } else {
                        held_.push_back(client);
                    }
                }
            }
            // With holdCount_ 0, due is always false, so nothing is ever answered.
            bool due = holdCount_ > 0 && !held_.empty() &&
                       (held_.size() >= holdCount_ || GetTickCount() - firstAt >= holdMs_);
            if (!released && due) {
                released = true;
                for (SOCKET s : held_) Answer(s);
                held_.clear();
            }
        }
    }
    // Each recv waits at most 2 seconds. A client that sends nothing, or never finishes its
    // headers, ends the read on timeout, close or error, and still gets the reply.
    static void Answer(SOCKET client) {
        // The request is read to its blank line, then a short answer ends the exchange.
        std::string request;
        char buffer[1024];
        DWORD timeout = 2000;
        setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof(timeout));
        while (request.find("\r\n\r\n") == std::string::npos) {
            int got = recv(client, buffer, sizeof(buffer), 0);
            if (got <= 0) break;
            request.append(buffer, got);
        }
        static const char reply[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
        // sizeof - 1 leaves out the string's terminating null. The two-byte body matches
        // Content-Length 2.
        send(client, reply, sizeof(reply) - 1, 0);
        shutdown(client, SD_BOTH);
        closesocket(client);
    }

    size_t holdCount_;
    DWORD holdMs_;
    bool started_ = false;
    SOCKET listener_ = INVALID_SOCKET;
    unsigned short port_ = 0;
    std::vector<SOCKET> held_;
    // Atomic because the test thread reads connections_ and writes stop_ while Serve runs. held_
    // is touched only by Serve and by the destructor after the join.
    std::atomic<int> connections_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};


class InstallTest : public testing::Test {
protected:
    void SetUp() override {
        // The platform server must be named by MORVANE_PLATFORM_SERVER. Pointing
        // kPlatformHostVariable at it makes every process started from here report there.
        ASSERT_TRUE(platform.Available()) << "no stand-in platform: MORVANE_PLATFORM_SERVER names none";
        CoInitialize(nullptr);
        SetEnvironmentVariableW(kPlatformHostVariable, platform.HostAndPort().c_str());
        appData = SpecialFolderPath(CSIDL_APPDATA);
        install = appData + L"\\ruvexal\\mrvnscmdone\\";
        startMenu = SpecialFolderPath(CSIDL_STARTMENU);
        desktop = SpecialFolderPath(CSIDL_COMMON_DESKTOPDIRECTORY);
        // Clean runs before the copy, so leftovers from an earlier run cannot satisfy the checks.
        Clean();
        // The name abc_123.exe matters: the tests expect channel "abc" in the pings, keys "uid"
        // abc and "filename" 123, and the AppDefaults key named after it.
        download = downloads.Path() + L"abc_123.exe";
        ASSERT_TRUE(CopyFileW((TestBinFolder() + L"morvane.exe").c_str(), download.c_str(), FALSE));
    }
    void TearDown() override {
        FindProcess(install, L"", true);
        Clean();
        RegDeleteKeyW(HKEY_CURRENT_USER, kAppDefaults.c_str());
        SetEnvironmentVariableW(kPlatformHostVariable, nullptr);
        CoUninitialize();
    }
    // Removes every trace an installation leaves in these tests. It runs in SetUp, in TearDown and
    // before each case of the looping tests.
    void Clean() {
        RemoveTree(appData + L"\\ruvexal");
        RemoveTree(ProgramGroupParent(startMenu));
        DeleteFileW((desktop + L"\\Morvane.lnk").c_str());
        DeleteFileW((QuickLaunchFolder(appData) + L"\\Morvane.lnk").c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, kUninstallKey.c_str());
    }
    void ReportVersion(const wchar_t* version) {
        HKEY key;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kAppDefaults.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // The size includes the terminating null: "win8" takes (4 + 1) * 2 = 10 bytes.
        RegSetValueExW(key, L"Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(version),
                       static_cast<DWORD>((wcslen(version) + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
    // A launched installed copy runs its pending-update check, which deletes an applied update:
    // a visible sign that it was started.
    void PrepareLaunchWitness() {
        ASSERT_TRUE(CreateFolderPath(install));
        // Names update.exe under uname, so a started copy treats it as the applied update it
        // deletes.
        ASSERT_TRUE(WriteTextFile(install + L"static.ini", "[mrvn]\r\nuname=update.exe\r\n"));
        ASSERT_TRUE(WriteTextFile(install + L"update.exe", "applied"));
    }
    bool InstalledCopyStarted() {
        return WaitUntil([&] { return !PathExists(install + L"update.exe"); }, 15000);
    }
    // The types of the install pings (or of the start pings) the platform received from channel
    // "abc", in order, each with a valid signature.
    std::vector<std::string> Pings(bool startPings = false) {
        std::vector<std::string> types;
        std::string log = platform.Log();
        // Each ping object is cut at its first '}', so only flat ping objects are read whole.
        // Pings from other channels are skipped.
        for (size_t at = log.find("\"ping\": {"); at != std::string::npos; at = log.find("\"ping\": {", at + 1)) {
            size_t end = log.find('}', at);
            std::string ping = log.substr(at, end - at);
            if (ping.find("\"from\": \"abc\"") == std::string::npos) continue;
            EXPECT_NE(ping.find("\"signature_valid\": true"), std::string::npos) << ping;
            // Adding 9 skips the text "type": " itself, leaving the start of the type's value.
            size_t type = ping.find("\"type\": \"") + 9;
            std::string name = ping.substr(type, ping.find('"', type) - type);
            // With startPings false, the list holds every type except start and quietstart; with
            // true, only those two.
            if ((name == "start" || name == "quietstart") == startPings) types.push_back(name);
        }
        return types;
    }
    // Counts install pings only, so start pings from launched copies do not disturb
    // before-and-after comparisons.
    size_t PingCount() { return Pings().size(); }
    // The installed copy's main window is up: its start-up, with the settings it reads and writes, is done.
    bool InstalledClientShown() {
        return WaitUntil([&] {
            // Any process running from the installed program counts, as long as its main window is
            // visible.
            for (DWORD id : ProcessesRunningFrom(install + L"mrvnscmdone.exe")) {
                HWND window = FindClientWindow(id);
                if (window && IsWindowVisible(window)) return true;
            }
            return false;
        }, 30000);
    }

    HttpTestServer platform{L"MORVANE_PLATFORM_SERVER"};
    ScratchFolder downloads;
    std::wstring appData, install, startMenu, desktop, download;
};

TEST_F(InstallTest, ADownloadedFileInstallsItself) {
    PrepareLaunchWitness();
    size_t pingsBefore = PingCount();
    // With no arguments, the run installs and then starts the installed copy. 60 seconds is the
    // limit for the whole run.
    ProcessResult run = RunProcess(download, L"", 60000);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0u);

    // The installed program is a byte-for-byte copy of the download.
    EXPECT_EQ(ReadWholeFile(install + L"mrvnscmdone.exe"), ReadWholeFile(download));
    EXPECT_EQ(ReadWholeFile(install + L"unists.exe"), ReadWholeFile(TestBinFolder() + L"unists.exe"));
    EXPECT_TRUE(InstalledCopyStarted());
    EXPECT_TRUE(InstalledClientShown());

    // The ten keys, the key an earlier run left there, and the install identity that the shown
    // client took apart from the download's name at its first start.
    const std::pair<const wchar_t*, const wchar_t*> keys[] = {
        {L"key", L""}, {L"uid", L"abc"}, {L"start", L"1"}, {L"gid", L"249"}, {L"Install", L""}, {L"DName", L""},
        {L"hotkey", L"128"}, {L"hotName", L"F10"}, {L"filename", L"123"}, {L"inner", L"1"}};
    for (const auto& [name, value] : keys) {
        // The "<missing>" default makes an absent key fail differently from one that is present
        // but empty.
        EXPECT_EQ(ReadProfileText(install + L"static.ini", L"mrvn", name, L"<missing>"), value) << name;
    }

    EXPECT_EQ(RegistryText(L"DisplayName"), L"Morvane");
    EXPECT_EQ(RegistryText(L"UninstallString"), install + L"unists.exe");
    EXPECT_EQ(RegistryText(L"DisplayIcon"), install + L"kivMorvane");
    // Built from the host and port that SetUp put in kPlatformHostVariable.
    EXPECT_EQ(RegistryText(L"URLInfoAbout"), L"http://" + platform.HostAndPort() + L"/");
    EXPECT_EQ(RegistryText(L"Publisher"), L"");
    EXPECT_EQ(RegistryText(L"PRODUCT_Version"), L"1.1.5.1");

    EXPECT_EQ(ReadLink(ProgramGroupLinkPath(startMenu, kLinkName)).target, install + L"mrvnscmdone.exe");
    EXPECT_EQ(ReadLink(ProgramGroupLinkPath(startMenu, kUninstallerLinkName)).target, install + L"unists.exe");
    EXPECT_EQ(ReadLink(desktop + L"\\Morvane.lnk").target, install + L"mrvnscmdone.exe");
    EXPECT_EQ(ReadLink(install + L"Morvane.lnk").target, install + L"mrvnscmdone.exe")
        << "Wine reports 6.1: the taskbar branch";

    std::string xml = ReadWholeFile(install + L"unist\\Unist.xml");
    // Records must appear in this order. Each search starts at the previous hit, not after it, so
    // the bare "<Type>3</Type>" can match inside the record found just before it.
    std::string expectedOrder[] = {"<Name>Morvane.lnk</Name><Type>6</Type>", "mrvnscmdone.exe</Name><Type>3</Type>",
                                   "<Type>3</Type>", "<Name>mrvnscmdone</Name><Type>9</Type>",
                                   "static.ini</Name><Type>3</Type>", "unist</Name><Type>4</Type>",
                                   "<Name>Morvane</Name><Type>5</Type>", "<Name>mrvn</Name><Type>7</Type>",
                                   "<Name>abc</Name><Type>8</Type>", "<Name>mrvnscmdone</Name><Type>10</Type>"};
    size_t at = 0;
    for (const std::string& part : expectedOrder) {
        size_t found = xml.find(part, at);
        EXPECT_NE(found, std::string::npos) << part << " after " << at << " in " << xml;
        if (found != std::string::npos) at = found;
    }

    std::vector<std::string> pings = Pings();
    // Exactly three new install pings, in this order.
    ASSERT_EQ(pings.size(), pingsBefore + 3);
    EXPECT_EQ(std::vector<std::string>(pings.end() - 3, pings.end()),
              (std::vector<std::string>{"install", "new_install_success", "install_success"}));
}

TEST_F(InstallTest, AHostileStatisticsServerDelaysTheInstallationAFewSecondsAtMost) {
    // The three pings of a first install meet a reply that trickles for ever, one that announces
    // 2 GB, and a redirect to itself.
    HttpTestServer hostile;
    REQUIRE_TEST_SERVER(hostile);
    CHttpClient planner;
    std::wstring answer;
    // The hostile server is told how to answer the next requests before the installer runs.
    ASSERT_EQ(planner.Get(hostile.Url(L"/hostile-plan?modes=trickle,huge-length,loop"), answer), CHttpClient::kOk);
    ASSERT_EQ(answer, L"planned");
    SetEnvironmentVariableW(kPlatformHostVariable, hostile.HostAndPort().c_str());
    // Only /count.do requests made after this point are counted.
    int pingsBefore = hostile.Requests("/count.do");

    DWORD start = GetTickCount();
    ProcessResult run = RunProcess(download, L"/s", 60000);
    DWORD elapsed = GetTickCount() - start;
    ASSERT_TRUE(run.finished) << "the installation hangs";
    EXPECT_EQ(run.exitCode, 0u);
    // Stays well under the 60-second limit that RunProcess was given.
    EXPECT_LT(elapsed, 30000u);
    EXPECT_GE(hostile.Requests("/count.do") - pingsBefore, 3) << "every ping was tried";

    // Despite the hostile answers, the installation is complete.
    EXPECT_EQ(ReadWholeFile(install + L"mrvnscmdone.exe"), ReadWholeFile(download));
    EXPECT_EQ(ReadWholeFile(install + L"unists.exe"), ReadWholeFile(TestBinFolder() + L"unists.exe"));
    EXPECT_EQ(ReadProfileText(install + L"static.ini", L"mrvn", L"inner", L""), L"1");
    EXPECT_NE(ReadWholeFile(install + L"unist\\Unist.xml").find("<Name>mrvnscmdone</Name><Type>10</Type>"),
              std::string::npos);
    EXPECT_EQ(RegistryText(L"DisplayName"), L"Morvane");
    EXPECT_EQ(ReadLink(desktop + L"\\Morvane.lnk").target, install + L"mrvnscmdone.exe");
}

TEST_F(InstallTest, ASecondRunKeepsTheInstalledCopyAndIsNoNewInstall) {
    ProcessResult first = RunProcess(download, L"/s", 60000);
    ASSERT_TRUE(first.finished);
    // The user changed a setting; a newer download runs again.
    ASSERT_TRUE(WriteProfileText(install + L"static.ini", L"mrvn", L"CloseType", L"1"));
    ASSERT_TRUE(WriteProfileText(install + L"static.ini", L"mrvn", L"hotkey", L"121"));
    std::string installedBytes = ReadWholeFile(install + L"mrvnscmdone.exe");
    // Appending text makes the download differ from the installed copy, so a copy over it would
    // show at the check below.
    ASSERT_TRUE(WriteTextFile(download, ReadWholeFile(download) + "newer download"));
    size_t pingsBefore = PingCount();

    ProcessResult second = RunProcess(download, L"/s", 60000);
    ASSERT_TRUE(second.finished);
    EXPECT_EQ(second.exitCode, 0u);
    EXPECT_EQ(ReadWholeFile(install + L"mrvnscmdone.exe"), installedBytes) << "never overwritten";
    EXPECT_EQ(ReadProfileText(install + L"static.ini", L"mrvn", L"CloseType", L""), L"1") << "other keys stay";
    // The installer's own keys return to their defaults, while user keys such as CloseType stay.
    EXPECT_EQ(ReadProfileText(install + L"static.ini", L"mrvn", L"hotkey", L""), L"128") << "installer keys reset";
    std::vector<std::string> pings = Pings();
    // A second run sends install and install_success, without new_install_success.
    EXPECT_EQ(std::vector<std::string>(pings.begin() + pingsBefore, pings.end()),
              (std::vector<std::string>{"install", "install_success"}));
}

TEST_F(InstallTest, SilentInstallLaunchesNothingAndDigitsAreForwarded) {
    PrepareLaunchWitness();
    ProcessResult silent = RunProcess(download, L"/s", 60000);
    ASSERT_TRUE(silent.finished);
    // Gives a wrongly launched copy time to delete update.exe before the check.
    Sleep(1500);
    EXPECT_TRUE(PathExists(install + L"update.exe")) << "/s must launch nothing";

    // "42" reaches the installed copy as "ns 42": it waits 42 minutes before anything else.
    ProcessResult digits = RunProcess(download, L"42", 60000);
    ASSERT_TRUE(digits.finished);
    EXPECT_TRUE(WaitUntilProcessListed(install + L"mrvnscmdone.exe")) << "the installed copy was started";
    Sleep(1500);
    // Exactly one process runs from the installed program, and update.exe is still present.
    EXPECT_EQ(FindProcess(install + L"mrvnscmdone.exe", L"", false), 1) << "the installed copy waits";
    EXPECT_TRUE(PathExists(install + L"update.exe")) << "...before its own checks";
}

TEST_F(InstallTest, TheInstalledCopyRunningFromItsFolderShowsTheClientAndInstallsNothingAgain) {
    ProcessResult install1 = RunProcess(download, L"/s", 60000);
    ASSERT_TRUE(install1.finished);
    std::string program = ReadWholeFile(install + L"mrvnscmdone.exe");
    size_t pingsBefore = PingCount();
    ProcessResult run = RunClient(install + L"mrvnscmdone.exe", L"", 30000);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_TRUE(run.clientWindowVisible);
    EXPECT_EQ(ReadWholeFile(install + L"mrvnscmdone.exe"), program);
    EXPECT_EQ(ReadProfileText(install + L"static.ini", L"mrvn", L"gid", L""), L"249");
    // The installed copy's own run adds no install pings.
    EXPECT_EQ(PingCount(), pingsBefore) << "no install pings; the start ping waits ten seconds";
    // The main window put the customer-service plug-in beside the program, without its archive.
    for (const wchar_t* file : kPluginFiles) EXPECT_TRUE(PathExists(install + file)) << WideToUtf8(file);
    // The plug-in files are present, and the archive they came in is not.
    EXPECT_FALSE(PathExists(install + L"main.zip"));
}

TEST_F(InstallTest, VersionsChooseTaskbarOrQuickLaunch) {
    const struct {
        const wchar_t* version;
        bool taskbar;
    } cases[] = {{L"win8", true}, {L"winxp", false}};
    for (const auto& c : cases) {
        Clean();
        // The quick launch folder exists beforehand, so only the reported version decides which
        // link is made.
        ASSERT_TRUE(CreateFolderPath(QuickLaunchFolder(appData)));
        ReportVersion(c.version);
        ProcessResult run = RunProcess(download, L"/s", 60000);
        ASSERT_TRUE(run.finished) << c.version;
        EXPECT_EQ(PathExists(install + L"Morvane.lnk"), c.taskbar) << c.version;
        EXPECT_EQ(PathExists(QuickLaunchFolder(appData) + L"\\Morvane.lnk"), !c.taskbar) << c.version;
        std::string xml = ReadWholeFile(install + L"unist\\Unist.xml");
        // The uninstall record names whichever link was made.
        std::string record = c.taskbar ? "<Name>Morvane.lnk</Name><Type>6</Type>" : "Quick Launch\\Morvane.lnk</Name><Type>6</Type>";
        EXPECT_NE(xml.find(record), std::string::npos) << c.version << xml;
    }
}

} // namespace

namespace {

TEST_F(InstallTest, TheCarriedUninstallerLeavesNoTrace) {
    ProcessResult installRun = RunProcess(download, L"/s", 60000);
    ASSERT_TRUE(installRun.finished);
    // The uninstaller that the install carried was put in place.
    ASSERT_TRUE(PathExists(install + L"unists.exe"));
    // Files of others beside the install folder and in the start menu.
    std::wstring besideInstall = appData + L"\\ruvexal\\other-program.txt";
    std::wstring inStartMenu = startMenu + L"\\程序\\other-program.lnk";
    ASSERT_TRUE(WriteTextFile(besideInstall, "other"));
    ASSERT_TRUE(WriteTextFile(inStartMenu, "other"));

    // As "Apps & features" starts it, but silent.
    ProcessResult uninstall = RunProcess(RegistryText(L"UninstallString"), L"/s", 60000);
    ASSERT_TRUE(uninstall.finished);
    EXPECT_EQ(uninstall.exitCode, 0u);
    // Waits up to 15 seconds, because the folder may still be removed after the uninstaller's own
    // process has ended.
    EXPECT_TRUE(WaitUntil([&] { return !PathExists(install); }, 15000)) << "install folder";
    EXPECT_EQ(ReadWholeFile(besideInstall), "other");
    EXPECT_EQ(ReadWholeFile(inStartMenu), "other");
    // The foreign start menu file is removed before the program group's parent is checked.
    DeleteFileW(inStartMenu.c_str());
    EXPECT_FALSE(PathExists(ProgramGroupParent(startMenu)));
    EXPECT_FALSE(PathExists(desktop + L"\\Morvane.lnk"));
    EXPECT_EQ(RegistryText(L"DisplayName"), L"<missing>");
}

} // namespace

namespace {

TEST_F(InstallTest, AFirstRunEndedHalfWayIsRemovedByItsUninstaller) {
    const struct {
        const char* when;
        bool inThePing; // else: as soon as the program's copy appears
    } cases[] = {{"as the program is copied", false}, {"in the install ping", true}};
    for (const auto& c : cases) {
        Clean();
        // The stalling server never answers, so a run that reaches its first ping waits there
        // until it is killed.
        HoldingServer stalling(0, 0);
        SetEnvironmentVariableW(kPlatformHostVariable, stalling.HostAndPort().c_str());
        ScopedHandle firstRun = StartProcess(download, L"/s");
        ASSERT_TRUE(firstRun);
        bool reached = false;
        if (c.inThePing) {
            reached = stalling.WaitForConnection(60000);
        } else {
            // Polls every millisecond, so the run is killed right after the program's copy
            // appears.
            for (DWORD begin = GetTickCount(); !reached && GetTickCount() - begin < 60000; Sleep(1)) {
                reached = PathExists(install + L"mrvnscmdone.exe");
            }
        }
        // Ends the first run where it stands, halfway through the installation.
        TerminateProcess(firstRun.Get(), 1);
        ASSERT_EQ(WaitForSingleObject(firstRun.Get(), 10000), WAIT_OBJECT_0);
        ASSERT_TRUE(reached) << c.when;

        // Even a half-finished install must have put its uninstaller in the install folder.
        ProcessResult uninstall = RunProcess(install + L"unists.exe", L"/s", 60000);
        ASSERT_TRUE(uninstall.finished) << c.when;
        EXPECT_TRUE(WaitUntil([&] { return !PathExists(install); }, 15000)) << c.when;
        EXPECT_FALSE(PathExists(appData + L"\\ruvexal")) << c.when;
        EXPECT_FALSE(PathExists(ProgramGroupParent(startMenu))) << c.when;
        EXPECT_FALSE(PathExists(desktop + L"\\Morvane.lnk")) << c.when;
        EXPECT_EQ(RegistryText(L"DisplayName"), L"<missing>") << c.when;
    }
}

TEST_F(InstallTest, TwoFirstRunsAtOnceInstallOnceAndStartOneCopy) {
    // The runs meet at their first ping, held until all three ask or five seconds have passed: from
    // there on they would race to start the installed copy.
    HoldingServer gate(3, 5000);
    SetEnvironmentVariableW(kPlatformHostVariable, gate.HostAndPort().c_str());
    // "1": each launched copy waits a minute before its own start-up, so the copies can be counted.
    ScopedHandle runs[] = {StartProcess(download, L"1"), StartProcess(download, L"1"), StartProcess(download, L"1")};
    for (ScopedHandle& run : runs) {
        ASSERT_TRUE(run);
        // Each run gets 90 seconds to finish and must exit with 0.
        ASSERT_EQ(WaitForSingleObject(run.Get(), 90000), WAIT_OBJECT_0);
        DWORD code = 1;
        GetExitCodeProcess(run.Get(), &code);
        EXPECT_EQ(code, 0u);
    }
    ASSERT_TRUE(WaitUntilProcessListed(install + L"mrvnscmdone.exe"));
    // The extra second lets a late second copy show up before the count.
    Sleep(1000);
    size_t copies = ProcessesRunningFrom(install + L"mrvnscmdone.exe").size();
    EXPECT_EQ(copies, 1u) << "installed copies started";

    // Unlike the first test, uid is empty, start is 0 and filename is still the whole file name,
    // because the one started copy is still waiting out its minute.
    const std::pair<const wchar_t*, const wchar_t*> keys[] = {
        {L"key", L""}, {L"uid", L""}, {L"start", L"0"}, {L"gid", L"249"}, {L"Install", L""}, {L"DName", L""},
        {L"hotkey", L"128"}, {L"hotName", L"F10"}, {L"filename", L"abc_123.exe"}, {L"inner", L"1"}};
    for (const auto& [name, value] : keys) {
        EXPECT_EQ(ReadProfileText(install + L"static.ini", L"mrvn", name, L"<missing>"), value) << name;
    }
}

// The installed client, made by a first run: its window, its start ping, its exits.
class InstalledClientTest : public InstallTest {
protected:
    void SetUp() override {
        InstallTest::SetUp();
        // Stops here if the base SetUp hit a fatal assertion.
        if (HasFatalFailure()) return;
        // Set before the first run, so every process started from this test inherits it.
        SetEnvironmentVariableW(L"MORVANE_TEST_STARTPING_MS", L"1500");
        ProcessResult first = RunProcess(download, L"/s", 60000);
        ASSERT_TRUE(first.finished);
        ASSERT_EQ(first.exitCode, 0u);
        client = install + L"mrvnscmdone.exe";
        ini = install + L"static.ini";
    }
    void TearDown() override {
        // Cleared before the base TearDown, which clears the platform variable.
        SetEnvironmentVariableW(L"MORVANE_TEST_STARTPING_MS", nullptr);
        InstallTest::TearDown();
    }
    // Starts the installed client and waits for its main window.
    HWND Start(const wchar_t* arguments) {
        // Each call replaces the handle kept for Ended and GetExitCodeProcess.
        process = StartProcess(client, arguments);
        if (!process) return nullptr;
        HWND window = nullptr;
        // Returns null if no main window appears within 30 seconds.
        WaitUntil([&] { return (window = FindClientWindow(GetProcessId(process.Get()))) != nullptr; }, 30000);
        return window;
    }
    bool Ended(DWORD milliseconds) { return WaitForSingleObject(process.Get(), milliseconds) == WAIT_OBJECT_0; }
    // Gives "<missing>" for an absent key, so it is not confused with an empty one.
    std::wstring Setting(const wchar_t* key) { return ReadProfileText(ini, L"mrvn", key, L"<missing>"); }

    std::wstring client, ini;
    ScopedHandle process;
};

TEST_F(InstalledClientTest, TheWindowAppearsCentredPingsTheStartAndTheTraysExitSavesTheSettings) {
    // Wine gives the process the code page of its locale: 936 when the run is set up as a Chinese Windows.
    if (const char* expected = getenv("MORVANE_EXPECT_ACP")) {
        // Checked only when MORVANE_EXPECT_ACP is set.
        EXPECT_EQ(GetACP(), static_cast<UINT>(atoi(expected)));
    }
    size_t before = Pings(true).size();
    HWND window = Start(L"");
    ASSERT_TRUE(window);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(window) != FALSE; }, 10000));
    RECT r = {};
    GetWindowRect(window, &r);
    EXPECT_EQ(r.right - r.left, 1155);
    EXPECT_EQ(r.bottom - r.top, 687);
    // Centred: on a 1920-pixel-wide screen, left is (1920 - 1155) / 2 = 382.
    EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - 1155) / 2);
    EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - 687) / 2);
    EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LAYERED);

    ASSERT_TRUE(WaitUntil([&] { return Pings(true).size() > before; }, 15000)) << "no start ping";
    // A normal start sends "start".
    EXPECT_EQ(Pings(true).back(), "start");

    // The tray's exit command.
    PostMessageW(window, WM_COMMAND, 40007, 0);
    ASSERT_TRUE(Ended(10000));
    DWORD code = 1;
    GetExitCodeProcess(process.Get(), &code);
    EXPECT_EQ(code, 0u);
    const std::pair<const wchar_t*, const wchar_t*> saved[] = {
        {L"CloseType", L"0"}, {L"AutoStart", L"0"}, {L"hotkey", L"128"}, {L"hotName", L"F10"},
        {L"uid", L"abc"}, {L"filename", L"123"}, {L"start", L"1"}};
    // The settings found in the file after the exit.
    for (const auto& [key, value] : saved) EXPECT_EQ(Setting(key), value) << key;
}

TEST_F(InstalledClientTest, AHiddenStartPingsQuietlyAndCloseTypeOneKeepsTheProcess) {
    ASSERT_TRUE(WriteProfileText(ini, L"mrvn", L"CloseType", L"1"));
    size_t before = Pings(true).size();
    // The "-hh" start keeps the window hidden, and its ping is "quietstart".
    HWND window = Start(L"-hh");
    ASSERT_TRUE(window);
    ASSERT_TRUE(WaitUntil([&] { return Pings(true).size() > before; }, 15000)) << "no start ping";
    EXPECT_EQ(Pings(true).back(), "quietstart");
    EXPECT_FALSE(IsWindowVisible(window)) << "a hidden start";

    // Shown from the tray icon, then closed: it hides and keeps running.
    PostMessageW(window, WM_USER + 100, 5, WM_LBUTTONDBLCLK);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(window) != FALSE; }, 10000));
    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(window); }, 10000));
    // With CloseType 1, the process is still running a second after the close.
    EXPECT_FALSE(Ended(1000)) << "CloseType 1 hides to the tray";

    PostMessageW(window, WM_COMMAND, 40007, 0);
    EXPECT_TRUE(Ended(10000)) << "the tray's exit ends it whatever CloseType says";
    // The tray's exit left CloseType as the test wrote it.
    EXPECT_EQ(Setting(L"CloseType"), L"1");
}

} // namespace
