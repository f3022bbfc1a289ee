// The whole self-update with the real executables: the portal page of the running client announces
// a newer build, the client downloads and records it, and the next start hands over to it until the
// installed program is the new build and nothing of the update is left. Broken builds never stop
// the client from starting.
#include <gtest/gtest.h>

#include <cstring>

#include "install/ProcessSearch.h"
#include "install/ShellPaths.h"
#include "tests/pagecontrol/InstalledClient.h"
#include "tests/win/HttpTestServer.h"

namespace {

constexpr DWORD kPageTimeoutMs = 60000;

class SelfUpdatePageTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.Available()) << "no stand-in platform: MORVANE_PLATFORM_SERVER names none";
        clientBytes = ReadWholeFile(TestBinFolder() + L"morvane.exe");
        updateBytes = ReadWholeFile(PlatformFilesFolder() + L"update.exe");
        ASSERT_FALSE(updateBytes.empty()) << "the platform offers no update build";
        ASSERT_NE(updateBytes, clientBytes);
    }

    // Starts the client of the account's portal and waits until the page's announcement was fetched
    // from the platform and handled; then ends the client. False when it did not run that way.
    bool StartAndAnnounce(InstalledClient& client, const std::string& file) {
        int fetched = server.Requests("/clients/" + file);
        ScopedHandle process = client.Start();
        if (!process || !InstalledClient::WaitForWindow(process.Get(), kPageTimeoutMs)) return false;
        bool announced = WaitFor([&] { return server.Requests("/clients/" + file) > fetched; }, kPageTimeoutMs);
        // The download's completion reaches the window a moment after the server answered.
        WaitFor([&] { return !client.Key(staticini::kUname).empty(); }, 3000);
        return InstalledClient::ExitFromTray(process.Get()) && announced;
    }

    // Runs a start of the installed client: true when it came up with its main window and was then
    // ended from the tray; false when it ended by itself without one, as after handing over to an
    // update. (The handing-over start may itself be ended by the update, so its code is not checked.)
    bool StartShowsClient(InstalledClient& client) {
        ScopedHandle process = client.Start();
        if (!process) return false;
        if (InstalledClient::WaitForWindow(process.Get(), 30000)) return InstalledClient::ExitFromTray(process.Get());
        EXPECT_EQ(WaitForSingleObject(process.Get(), 30000), WAIT_OBJECT_0) << "a start neither shown nor ended";
        return false;
    }

    static int Lines(const std::string& text) {
        int lines = 0;
        for (char c : text) lines += c == '\n';
        return lines;
    }

    HttpTestServer server{L"MORVANE_PLATFORM_SERVER"};
    std::string clientBytes, updateBytes;
};

TEST_F(SelfUpdatePageTest, AnAnnouncedBuildIsDownloadedRecordedAndInstalledAtTheNextStart) {
    InstalledClient client(server.HostAndPort(), L"do-announce");
    ASSERT_TRUE(StartAndAnnounce(client, "update.exe")) << "pages: " << client.PageLog();
    EXPECT_EQ(ReadWholeFile(client.File(L"update.exe")), updateBytes);
    EXPECT_EQ(client.Key(staticini::kUname), L"update.exe");
    EXPECT_EQ(client.Key(staticini::kUversion), L"1002");
    EXPECT_EQ(client.TemporaryFiles(), 0);
    EXPECT_EQ(ReadWholeFile(client.Installed()), clientBytes) << "nothing is replaced while the client runs";

    // The next start runs update.exe "update", which replaces the installed program and starts it
    // with "upend"; that one deletes update.exe, clears "uname" and opens the client.
    EXPECT_FALSE(StartShowsClient(client)) << "this start hands over to the update";
    ASSERT_TRUE(WaitFor([&] { return !PathExists(client.File(L"update.exe")) && client.Key(staticini::kUname).empty(); },
                        kPageTimeoutMs));
    EXPECT_EQ(client.Key(staticini::kUversion), L"");
    EXPECT_EQ(ReadWholeFile(client.Installed()), updateBytes) << "the installed program is the new build";

    // The restarted client is the new build: its page reports it, and the same announcement is no
    // longer newer than itself.
    std::vector<DWORD> running;
    ASSERT_TRUE(WaitFor([&] { return (running = ProcessesRunningFrom(client.Installed())).size() == 1; }, 10000));
    ScopedHandle upend(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, running[0]));
    ASSERT_TRUE(upend);
    EXPECT_TRUE(WaitFor([&] { return client.PageLog().find("client version 1002") != std::string::npos; }, kPageTimeoutMs))
        << client.PageLog();
    int fetched = server.Requests("/clients/update.exe");
    Sleep(1000);
    EXPECT_TRUE(InstalledClient::ExitFromTray(upend.Get()));
    EXPECT_EQ(server.Requests("/clients/update.exe"), fetched);
    EXPECT_FALSE(PathExists(client.File(L"update.exe")));

    // And later starts are plain starts of the new build.
    EXPECT_TRUE(StartShowsClient(client));
    EXPECT_EQ(ReadWholeFile(client.Installed()), updateBytes);
}

TEST_F(SelfUpdatePageTest, ABuildThatIsNoWholeProgramIsNeverRecorded) {
    for (const char* broken : {"update-errorpage", "update-cut"}) {
        SCOPED_TRACE(broken);
        std::string file = std::string(broken) + ".exe";
        InstalledClient client(server.HostAndPort(), L"do-announce-" + std::wstring(broken, broken + strlen(broken)));
        ASSERT_TRUE(StartAndAnnounce(client, file)) << "pages: " << client.PageLog();
        EXPECT_FALSE(PathExists(client.File(L"update.exe")));
        EXPECT_EQ(client.Key(staticini::kUname), L"");
        EXPECT_EQ(client.Key(staticini::kUversion), L"");
        EXPECT_EQ(client.TemporaryFiles(), 0);

        // The next start is a plain start of the old build (and its page announces once more).
        EXPECT_TRUE(StartShowsClient(client));
        EXPECT_EQ(ReadWholeFile(client.Installed()), clientBytes);
        EXPECT_FALSE(PathExists(client.File(L"update.exe")));
    }
}

TEST_F(SelfUpdatePageTest, AnUpdateThatCrashesIsTriedOnceAndTheClientStartsAgain) {
    InstalledClient client(server.HostAndPort(), L"do-announce-update-crash");
    ASSERT_TRUE(StartAndAnnounce(client, "update-crash.exe")) << "pages: " << client.PageLog();
    ASSERT_EQ(client.Key(staticini::kUname), L"update.exe") << "a whole program is recorded";
    // From here on the page announces nothing, so every start below sees only what is on disk.
    client.SetAccount(L"7");

    EXPECT_FALSE(StartShowsClient(client)) << "this start hands over to the update";
    std::wstring trace = client.File(L"update.exe.started");
    ASSERT_TRUE(WaitFor([&] { return Lines(ReadWholeFile(trace)) == 1; }, 20000));
    EXPECT_NE(ReadWholeFile(trace).find("update"), std::string::npos);
    ASSERT_TRUE(WaitFor([&] { return ProcessesRunningFrom(client.Folder()).empty(); }, 20000)) << "the update crashed";
    EXPECT_EQ(client.Key(staticini::kUversion), L"") << "it is never run again";

    for (int start = 0; start < 2; ++start) {
        EXPECT_TRUE(StartShowsClient(client)) << "start " << start;
        EXPECT_FALSE(PathExists(client.File(L"update.exe"))) << "start " << start;
        EXPECT_EQ(client.Key(staticini::kUname), L"") << "start " << start;
    }
    EXPECT_EQ(Lines(ReadWholeFile(trace)), 1);
    EXPECT_EQ(ReadWholeFile(client.Installed()), clientBytes);
}

} // namespace
