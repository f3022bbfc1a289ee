// The update hand-off with real processes: a start finds a downloaded build and runs it with
// "update"; that process replaces the installed executable and starts it with "upend"; the restarted
// client deletes the update file.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

#include "app/ConfigKeys.h"
#include "app/ProfileFile.h"
#include "install/ProcessSearch.h"
#include "install/ShellPaths.h"
#include "tests/win/TestSupport.h"

namespace {

constexpr char kNewBuildMark[] = "--new build--";

class SelfUpdateTest : public testing::Test {
protected:
    void SetUp() override {
        installed = scratch.Path() + L"mrvnscmdone.exe";
        update = scratch.Path() + L"update.exe";
        ini = scratch.Path() + L"static.ini";
        std::wstring client = TestBinFolder() + L"morvane.exe";
        ASSERT_TRUE(CopyFileW(client.c_str(), installed.c_str(), FALSE));
        // The new build: the same program with bytes appended that show where it went.
        ASSERT_TRUE(WriteTextFile(update, ReadWholeFile(client) + kNewBuildMark));
        // Runs as installed.
        ASSERT_TRUE(WriteProfileText(ini, staticini::kSection, staticini::kInner.name, L"1"));
    }

    void TearDown() override {
        // Whatever a faulty hand-off left running from the scratch folder.
        for (int pass = 0; pass < 20 && FindProcess(scratch.Path(), L"", true); ++pass) Sleep(100);
    }

    std::wstring Key(const TextKey& key) { return ReadKey(ini, staticini::kSection, key); }

    bool WaitUntil(const std::function<bool()>& done, DWORD milliseconds) {
        for (DWORD waited = 0; waited < milliseconds; waited += 100) {
            if (done()) return true;
            Sleep(100);
        }
        return done();
    }

    static bool EndsWithMark(const std::string& bytes) {
        size_t length = sizeof(kNewBuildMark) - 1;
        return bytes.size() > length && bytes.compare(bytes.size() - length, length, kNewBuildMark) == 0;
    }

    ScratchFolder scratch;
    std::wstring installed, update, ini;
};

TEST_F(SelfUpdateTest, ADownloadedBuildReplacesTheInstalledOneAndIsCleanedUp) {
    ASSERT_TRUE(WriteProfileText(ini, staticini::kSection, staticini::kUname.name, L"update.exe"));
    ASSERT_TRUE(WriteProfileText(ini, staticini::kSection, staticini::kUversion.name, L"1002"));

    ProcessResult start = RunClient(installed, L"ns", 30000); // "ns" still looks for an update
    ASSERT_TRUE(start.finished);
    EXPECT_EQ(start.exitCode, 0u);

    // update.exe "update" copies itself over the installed file and starts it with "upend", which
    // deletes update.exe and clears "uname".
    EXPECT_TRUE(WaitUntil([&] { return !PathExists(update) && Key(staticini::kUname).empty(); }, 30000));
    EXPECT_TRUE(EndsWithMark(ReadWholeFile(installed))) << "the installed executable is the new build";
    EXPECT_EQ(Key(staticini::kUversion), L"");
    EXPECT_EQ(Key(staticini::kInner), L"1") << "other keys stay";
}

// One start in each state of the hand-off, with the update build the platform offers.
TEST_F(SelfUpdateTest, EachStateOfTheHandOffWithTheRealUpdateBuild) {
    std::wstring bin = TestBinFolder();
    std::string newBuild = ReadWholeFile(bin.substr(0, bin.rfind(L'\\', bin.size() - 2) + 1) + L"platform-files\\update.exe");
    ASSERT_FALSE(newBuild.empty());
    std::string oldBuild = ReadWholeFile(installed);
    struct Case {
        const char* state;
        const wchar_t* uname;
        const wchar_t* uversion;
        bool updateFile;
        // After the start (and the starts it hands over to):
        bool shown; // this start itself opened the client
        const wchar_t* unameAfter;
        const wchar_t* uversionAfter;
        bool newBuildInstalled;
    } cases[] = {
        {"idle", L"", L"", false, true, L"", L"", false},
        {"stale download", L"", L"1002", true, true, L"", L"1002", false},
        {"downloaded", L"update.exe", L"1002", true, false, L"", L"", true},
        {"applied", L"update.exe", L"", true, true, L"", L"", false},
        {"lost download", L"update.exe", L"1002", false, true, L"update.exe", L"1002", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        ASSERT_TRUE(WriteTextFile(installed, oldBuild));
        DeleteFileW(update.c_str());
        if (c.updateFile) ASSERT_TRUE(WriteTextFile(update, newBuild));
        ASSERT_TRUE(WriteProfileText(ini, staticini::kSection, staticini::kUname.name, c.uname));
        ASSERT_TRUE(WriteProfileText(ini, staticini::kSection, staticini::kUversion.name, c.uversion));

        ProcessResult start = RunClient(installed, L"", 30000);
        ASSERT_TRUE(start.finished);
        EXPECT_EQ(start.clientWindow, c.shown);
        if (!c.shown) {
            // The new build runs as "upend" once it has cleaned up; it is ended from its tray menu.
            ASSERT_TRUE(WaitUntil([&] { return !PathExists(update) && Key(staticini::kUname).empty(); }, 30000));
            std::vector<DWORD> upend;
            ASSERT_TRUE(WaitUntil([&] { return (upend = ProcessesRunningFrom(installed)).size() == 1; }, 10000));
            HWND window = nullptr;
            ASSERT_TRUE(WaitUntil([&] { return (window = FindClientWindow(upend[0])) != nullptr; }, 30000));
            PostMessageW(window, WM_COMMAND, 40007, 0);
            EXPECT_TRUE(WaitUntil([&] { return ProcessesRunningFrom(installed).empty(); }, 10000));
        }
        EXPECT_FALSE(PathExists(update));
        EXPECT_EQ(Key(staticini::kUname), c.unameAfter);
        EXPECT_EQ(Key(staticini::kUversion), c.uversionAfter);
        EXPECT_EQ(ReadWholeFile(installed) == newBuild, c.newBuildInstalled);
    }
}

TEST_F(SelfUpdateTest, TheApplyStepEndsARunningOldCopyToReplaceIt) {
    // An old client still runs from the install folder (waiting its minute before start-up).
    ScopedHandle old = StartProcess(installed, L"upend 1");
    ASSERT_TRUE(old);
    ASSERT_TRUE(WaitUntilProcessListed(installed));
    ASSERT_TRUE(WriteProfileText(ini, staticini::kSection, staticini::kUname.name, L"update.exe"));
    ASSERT_TRUE(WriteProfileText(ini, staticini::kSection, staticini::kUversion.name, L"1002"));

    // update.exe started directly with "update", as a pending-update check starts it.
    ProcessResult apply = RunProcess(update, L"update", 30000);
    ASSERT_TRUE(apply.finished);
    EXPECT_EQ(apply.exitCode, 0u);
    EXPECT_EQ(WaitForSingleObject(old.Get(), 5000), WAIT_OBJECT_0) << "the old copy was ended";
    EXPECT_TRUE(EndsWithMark(ReadWholeFile(installed)));
    EXPECT_EQ(Key(staticini::kUversion), L"");
    // The restarted client ("upend") deletes the update file.
    EXPECT_TRUE(WaitUntil([&] { return !PathExists(update) && Key(staticini::kUname).empty(); }, 30000));
}

TEST_F(SelfUpdateTest, AStaleUpdateFileIsDeletedAndALostOneChangesNothing) {
    ProcessResult stale = RunClient(installed, L"", 30000);
    ASSERT_TRUE(stale.finished);
    EXPECT_FALSE(PathExists(update));

    // Recorded but gone: nothing happens, the keys stay for a later download.
    ASSERT_TRUE(WriteProfileText(ini, staticini::kSection, staticini::kUname.name, L"update.exe"));
    ASSERT_TRUE(WriteProfileText(ini, staticini::kSection, staticini::kUversion.name, L"1002"));
    ProcessResult lost = RunClient(installed, L"", 30000);
    ASSERT_TRUE(lost.finished);
    EXPECT_EQ(lost.exitCode, 0u);
    EXPECT_EQ(Key(staticini::kUname), L"update.exe");
    EXPECT_EQ(Key(staticini::kUversion), L"1002");
    EXPECT_FALSE(EndsWithMark(ReadWholeFile(installed)));
}

TEST_F(SelfUpdateTest, ARecordedNameWithAPathIsNeverRunOrDeleted) {
    ScratchFolder elsewhere;
    std::wstring victim = elsewhere.Path() + L"victim.exe";
    ASSERT_TRUE(WriteTextFile(victim, "keep me"));
    std::wstring relative = L"..\\" + elsewhere.Path().substr(elsewhere.Path().rfind(L'\\', elsewhere.Path().size() - 2) + 1) + L"victim.exe";
    ASSERT_TRUE(WriteProfileText(ini, staticini::kSection, staticini::kUname.name, relative));
    DeleteFileW(update.c_str());

    ProcessResult run = RunClient(installed, L"", 30000);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(ReadWholeFile(victim), "keep me");
}

TEST_F(SelfUpdateTest, AnUpdateThatCannotStartIsDeletedAndTheStartGoesOn) {
    ASSERT_TRUE(WriteTextFile(update, "not a program, e.g. a download cut short"));
    ASSERT_TRUE(WriteProfileText(ini, staticini::kSection, staticini::kUname.name, L"update.exe"));
    ASSERT_TRUE(WriteProfileText(ini, staticini::kSection, staticini::kUversion.name, L"1002"));

    ProcessResult start = RunClient(installed, L"", 30000);
    ASSERT_TRUE(start.finished);
    EXPECT_EQ(start.exitCode, 0u);
    EXPECT_FALSE(PathExists(update)) << "the update that cannot run is deleted";
    EXPECT_EQ(Key(staticini::kUname), L"");
    EXPECT_EQ(Key(staticini::kUversion), L"");
    EXPECT_EQ(Key(staticini::kInner), L"1");
}

TEST_F(SelfUpdateTest, OnlyTheUpdateFileIsEverRunAsAnUpdate) {
    std::string installedBytes = ReadWholeFile(installed);
    for (const wchar_t* name : {L"mrvnscmdone.exe", L"static.ini", L"unists.exe"}) {
        std::wstring named = scratch.Path() + name;
        ASSERT_TRUE(WriteProfileText(ini, staticini::kSection, staticini::kUname.name, name));
        ASSERT_TRUE(WriteProfileText(ini, staticini::kSection, staticini::kUversion.name, L"1002"));
        if (!PathExists(named)) ASSERT_TRUE(WriteTextFile(named, "someone else's file"));
        std::string namedBytes = ReadWholeFile(named);

        ProcessResult start = RunClient(installed, L"", 30000);
        ASSERT_TRUE(start.finished) << name;
        Sleep(500);
        EXPECT_EQ(ProcessesRunningFrom(scratch.Path()).size(), 0u) << name << ": nothing was started";
        EXPECT_EQ(Key(staticini::kUname), L"") << name;
        EXPECT_EQ(Key(staticini::kUversion), L"") << name;
        if (named != ini) {
            EXPECT_EQ(ReadWholeFile(named), namedBytes) << name << " is kept";
        }
    }
    EXPECT_EQ(ReadWholeFile(installed), installedBytes);
    EXPECT_FALSE(PathExists(update)) << "an update file nobody validly recorded is stale";
}

TEST_F(SelfUpdateTest, AnUnwritableStateDropsTheUpdateInsteadOfLooping) {
    ASSERT_TRUE(WriteProfileText(ini, staticini::kSection, staticini::kUname.name, L"update.exe"));
    ASSERT_TRUE(WriteProfileText(ini, staticini::kSection, staticini::kUversion.name, L"1002"));
    // Readable by all, writable by none while this handle is open (a read-only attribute does not
    // stop a Wine process that runs as root).
    ScopedFile lock(CreateFileW(ini.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(lock);
    ASSERT_FALSE(WriteProfileText(ini, staticini::kSection, L"probe", L"x")) << "the file must refuse writes";
    ASSERT_EQ(Key(staticini::kUversion), L"1002") << "and still be read";

    ScopedHandle start = StartProcess(installed, L"");
    ASSERT_TRUE(start);
    // Every process that runs from the folder during a while: a hand-off that runs itself again
    // and again shows as a growing number of processes.
    std::set<DWORD> seen;
    for (DWORD begin = GetTickCount(); GetTickCount() - begin < 6000 && seen.size() < 20;) {
        for (DWORD id : ProcessesRunningFrom(scratch.Path())) seen.insert(id);
        Sleep(20);
    }
    // Break a loop before the checks, so that a failure does not leave one running.
    lock.Reset();
    WriteProfileText(ini, staticini::kSection, staticini::kUversion.name, L"");

    EXPECT_LE(seen.size(), 3u) << "processes started";
    // The start goes on to the client, which is then ended from its tray menu.
    HWND client = nullptr;
    for (DWORD begin = GetTickCount(); !client && GetTickCount() - begin < 10000; Sleep(50)) {
        if (WaitForSingleObject(start.Get(), 0) == WAIT_OBJECT_0) break;
        client = FindClientWindow(GetProcessId(start.Get()));
    }
    if (client) PostMessageW(client, WM_COMMAND, 40007, 0);
    EXPECT_EQ(WaitForSingleObject(start.Get(), 10000), WAIT_OBJECT_0);
    EXPECT_FALSE(PathExists(update)) << "the update is dropped";
    EXPECT_FALSE(EndsWithMark(ReadWholeFile(installed)));
}

} // namespace
