// Other client programs of the platform, asked for by the portal page of the real client: the
// download lands in the program folder under its name, an installed program is started and
// recorded in "data.dat", and the client closes or hides by its "CloseType".
#include <gtest/gtest.h>

#include "app/ConfigFiles.h"
#include "install/ShellPaths.h"
#include "tests/pagecontrol/InstalledClient.h"
#include "tests/win/HttpTestServer.h"

namespace {

constexpr DWORD kPageTimeoutMs = 60000;

class ClientProgramsPageTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.Available()) << "no stand-in platform: MORVANE_PLATFORM_SERVER names none";
        helperBytes = ReadWholeFile(PlatformFilesFolder() + L"helper.exe");
        ASSERT_FALSE(helperBytes.empty()) << "the platform offers no helper.exe";
        // A player who has had no program started yet.
        DeleteFileW(DataDatPath().c_str());
    }

    static bool Reported(const InstalledClient& client, const std::string& line) {
        return WaitFor([&] { return client.PageLog().find("alert: " + line + "\n") != std::string::npos; }, 20000);
    }

    HttpTestServer server{L"MORVANE_PLATFORM_SERVER"};
    std::string helperBytes;
};

TEST_F(ClientProgramsPageTest, InstallDownloadsStartsRecordsAndClosesByCloseType) {
    struct Case {
        int closeType;
        bool exits; // else the window hides and the client stays in the tray
    };
    for (const Case& c : {Case{0, true}, Case{2, true}, Case{1, false}}) {
        SCOPED_TRACE("CloseType " + std::to_string(c.closeType));
        InstalledClient client(server.HostAndPort(), L"do-install", c.closeType);
        std::vector<std::wstring> recorded = RecordedInstalls();

        ScopedHandle process = client.Start();
        ASSERT_TRUE(process);
        ASSERT_TRUE(WaitFor([&] { return PathExists(client.File(L"helper.exe.started")); }, kPageTimeoutMs))
            << "the installed program was not started; pages: " << client.PageLog();
        EXPECT_EQ(ReadWholeFile(client.File(L"helper.exe")), helperBytes);
        EXPECT_NE(ReadWholeFile(client.File(L"helper.exe.started")).find("helper.exe"), std::string::npos);
        EXPECT_EQ(client.TemporaryFiles(), 0);
        EXPECT_TRUE(Reported(client, "InstallClient 2")) << "downloaded first: " << client.PageLog();

        if (c.exits) {
            EXPECT_EQ(WaitForSingleObject(process.Get(), 20000), WAIT_OBJECT_0) << "the client exits";
        } else {
            HWND window = InstalledClient::WaitForWindow(process.Get(), 5000);
            ASSERT_NE(window, nullptr);
            EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(window); }, 10000)) << "the client hides";
            EXPECT_EQ(WaitForSingleObject(process.Get(), 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "and runs on";
            EXPECT_TRUE(InstalledClient::ExitFromTray(process.Get()));
        }
        // The page's id, recorded once after those recorded before.
        recorded.push_back(L"7");
        EXPECT_EQ(RecordedInstalls(), recorded);
    }
}

TEST_F(ClientProgramsPageTest, PreloadOnlyDownloadsALaterInstallStartsTheFileOnDiskAndThenPreloadIsDone) {
    InstalledClient client(server.HostAndPort(), L"do-preload");
    int fetched = server.Requests("/clients/helper.exe");

    ScopedHandle process = client.Start();
    ASSERT_TRUE(process);
    ASSERT_TRUE(WaitFor([&] { return PathExists(client.File(L"helper.exe")); }, kPageTimeoutMs))
        << "pages: " << client.PageLog();
    EXPECT_TRUE(Reported(client, "client version 1001"));
    EXPECT_TRUE(Reported(client, "PreloadClient 0")) << client.PageLog();
    EXPECT_EQ(ReadWholeFile(client.File(L"helper.exe")), helperBytes);
    Sleep(1000);
    EXPECT_FALSE(PathExists(client.File(L"helper.exe.started"))) << "a preload starts nothing";
    HWND window = InstalledClient::WaitForWindow(process.Get(), 5000);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(IsWindowVisible(window)) << "and the client stays";
    EXPECT_TRUE(RecordedInstalls().empty());
    ASSERT_TRUE(InstalledClient::ExitFromTray(process.Get()));
    EXPECT_EQ(server.Requests("/clients/helper.exe"), fetched + 1);

    // The program is on disk now: an install starts it without fetching it again.
    client.SetAccount(L"do-install");
    process = client.Start();
    ASSERT_TRUE(process);
    EXPECT_TRUE(WaitFor([&] { return PathExists(client.File(L"helper.exe.started")); }, kPageTimeoutMs))
        << "pages: " << client.PageLog();
    EXPECT_TRUE(Reported(client, "InstallClient 1")) << client.PageLog();
    EXPECT_EQ(WaitForSingleObject(process.Get(), 20000), WAIT_OBJECT_0);
    EXPECT_EQ(server.Requests("/clients/helper.exe"), fetched + 1);
    EXPECT_EQ(RecordedInstalls(), std::vector<std::wstring>{L"7"});

    // Once its id is recorded, a preload elsewhere fetches nothing.
    InstalledClient other(server.HostAndPort(), L"do-preload");
    process = other.Start();
    ASSERT_TRUE(process);
    EXPECT_TRUE(Reported(other, "PreloadClient 2")) << other.PageLog();
    Sleep(1000);
    EXPECT_FALSE(PathExists(other.File(L"helper.exe")));
    EXPECT_EQ(server.Requests("/clients/helper.exe"), fetched + 1);
    EXPECT_TRUE(InstalledClient::ExitFromTray(process.Get()));
}

} // namespace
