// The real uninstaller under Wine, on an installation laid out by hand: it must remove exactly what
// the list records inside the installation's places, end the running client, and remove itself.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <functional>

#include "install/LinkPaths.h"
#include "install/PathText.h"
#include "install/ShellPaths.h"
#include "install/Shortcuts.h"
#include "install/UninstallList.h"
#include "tests/win/TestSupport.h"

namespace {

const std::wstring kUninstallKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\mrvnscmdone";

bool WaitUntil(const std::function<bool()>& done, DWORD milliseconds) {
    for (DWORD waited = 0; waited < milliseconds; waited += 100) {
        if (done()) return true;
        Sleep(100);
    }
    return done();
}

bool KeyExists(const std::wstring& path) {
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

class UninstallerTest : public testing::Test {
protected:
    void SetUp() override {
        CoInitialize(nullptr);
        // The installation's own folders: ...\ruvexal\mrvnscmdone\ below a scratch folder.
        install = scratch.Path() + L"ruvexal\\mrvnscmdone\\";
        ASSERT_TRUE(CreateFolderPath(install + L"unist"));
        installed = install + L"mrvnscmdone.exe";
        uninstaller = install + L"unists.exe";
        ASSERT_TRUE(CopyFileW((TestBinFolder() + L"sleeper_helper.exe").c_str(), installed.c_str(), FALSE));
        ASSERT_TRUE(CopyFileW((TestBinFolder() + L"unists.exe").c_str(), uninstaller.c_str(), FALSE));
        ASSERT_TRUE(WriteTextFile(install + L"static.ini", "[mrvn]\r\ninner=1\r\n"));

        list.Append(installed, kUnistFile);
        MakeTaskbarOrQuickLaunchLinkFor(list, install, true);
        MakeProgramGroupLink(list, installed, kLinkName, true);
        MakeProgramGroupLink(list, uninstaller, kUninstallerLinkName, false);
        HKEY key;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kUninstallKey.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                                  nullptr), ERROR_SUCCESS);
        RegCloseKey(key);
        list.Append(kUninstallKeyName, kUnistRegistryKey);
        list.Append(install + L"static.ini", kUnistFile);
        list.Append(install + L"unist", kUnistFolder);
        list.Append(L"Morvane", kUnistDisplayName);
    }
    void TearDown() override {
        RegDeleteKeyW(HKEY_CURRENT_USER, kUninstallKey.c_str());
        RemoveTree(ProgramGroupParent(SpecialFolderPath(CSIDL_STARTMENU)));
        DeleteFileW((SpecialFolderPath(CSIDL_COMMON_DESKTOPDIRECTORY) + L"\\Morvane.lnk").c_str());
        CoUninitialize();
    }

    ScratchFolder scratch;
    CUninstallList list;
    std::wstring install, installed, uninstaller;
};

TEST_F(UninstallerTest, RemovesEverythingRecordedAndThenItself) {
    ASSERT_TRUE(list.Write(install));
    ScopedHandle client = StartProcess(installed, L"60");
    ASSERT_TRUE(client);
    ASSERT_TRUE(WaitUntilProcessListed(installed));

    ProcessResult run = RunProcess(uninstaller, L"/s", 30000);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(WaitForSingleObject(client.Get(), 5000), WAIT_OBJECT_0) << "the running client was ended";

    for (const __UNISTINFO& record : list.Records()) {
        if (record.Type == kUnistFile) EXPECT_FALSE(PathExists(record.Name)) << record.Name;
    }
    EXPECT_FALSE(PathExists(install + L"Morvane.lnk"));
    EXPECT_FALSE(PathExists(ProgramGroupParent(SpecialFolderPath(CSIDL_STARTMENU))));
    EXPECT_FALSE(KeyExists(kUninstallKey));
    // The uninstaller and the emptied folders go once its process has ended.
    EXPECT_TRUE(WaitUntil([&] { return !PathExists(scratch.Path() + L"ruvexal"); }, 15000));
}

TEST_F(UninstallerTest, AHostileListCannotReachOtherFiles) {
    ScratchFolder elsewhere;
    std::wstring victim = elsewhere.Path() + L"victim.txt";
    ASSERT_TRUE(WriteTextFile(victim, "keep"));
    std::wstring userFile = install + L"notes-of-the-user.txt"; // not recorded: stays, and so does the folder
    ASSERT_TRUE(WriteTextFile(userFile, "mine"));
    list.Append(victim, kUnistFile);
    // The same file reached by climbing out of the install folder.
    std::wstring elsewhereName = elsewhere.Path().substr(FolderOfPath(elsewhere.Path().substr(0, elsewhere.Path().size() - 1)).size());
    list.Append(install + L"..\\..\\..\\" + elsewhereName + L"victim.txt", kUnistFile);
    list.Append(elsewhere.Path(), kUnistFolder);
    list.Append(L"Some Other Program", kUnistRegistryKey);
    HKEY key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (std::wstring(kUninstallKeyParent) + L"Some Other Program").c_str(), 0,
                              nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), ERROR_SUCCESS);
    RegCloseKey(key);
    ASSERT_TRUE(list.Write(install));

    ProcessResult run = RunProcess(uninstaller, L"/s", 30000);
    ASSERT_TRUE(run.finished);
    EXPECT_TRUE(WaitUntil([&] { return !PathExists(uninstaller); }, 15000));
    EXPECT_EQ(ReadWholeFile(victim), "keep");
    EXPECT_EQ(ReadWholeFile(userFile), "mine");
    EXPECT_TRUE(KeyExists(std::wstring(kUninstallKeyParent) + L"Some Other Program"));
    RegDeleteKeyW(HKEY_CURRENT_USER, (std::wstring(kUninstallKeyParent) + L"Some Other Program").c_str());
}

} // namespace

namespace {

TEST_F(UninstallerTest, AskedWithoutTheSilentSwitchAndNoMeansNothingIsTouched) {
    ASSERT_TRUE(list.Write(install));
    ScopedHandle run = StartProcess(uninstaller, L"");
    ASSERT_TRUE(run);
    HWND question = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (question = FindWindowW(L"#32770", L"卸载Morvane")) != nullptr; }, 15000));
    PostMessageW(question, WM_COMMAND, IDNO, 0);
    ASSERT_EQ(WaitForSingleObject(run.Get(), 15000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(run.Get(), &code);
    EXPECT_EQ(code, 1u);
    for (const __UNISTINFO& record : list.Records()) {
        if (record.Type == kUnistFile) EXPECT_TRUE(PathExists(record.Name)) << record.Name;
    }
    EXPECT_TRUE(PathExists(uninstaller));
    EXPECT_TRUE(KeyExists(kUninstallKey));
}

} // namespace
