/*
 * Exercises shortcut creation against the real shell folders of the current profile: the
 * start-menu program group, the common desktop, and the Quick Launch folder under application
 * data. SetUp resolves those folders, makes sure Quick Launch exists, writes the link target into
 * a scratch install folder and clears links left by an earlier run; TearDown clears them again.
 * Each test then checks both the link files, read back through ReadLink, and the records appended
 * to a CUninstallList.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include "framework/ComPtr.h"
#include "install/LinkPaths.h"
#include "install/ShellPaths.h"
#include "install/Shortcuts.h"
#include "tests/win/TestSupport.h"

namespace {

class ShortcutsTest : public testing::Test {
protected:
    void SetUp() override {
        // COM is initialised for this thread before any link is made or read; TearDown balances it
        // with CoUninitialize.
        CoInitialize(nullptr);
        startMenu = SpecialFolderPath(CSIDL_STARTMENU);
        desktop = SpecialFolderPath(CSIDL_COMMON_DESKTOPDIRECTORY);
        quickLaunch = QuickLaunchFolder(SpecialFolderPath(CSIDL_APPDATA));
        ASSERT_TRUE(CreateFolderPath(quickLaunch));
        target = install.Path() + L"mrvnscmdone.exe";
        ASSERT_TRUE(WriteTextFile(target, "MZ"));
        // Clearing before each test as well as after means a run that stopped early cannot leave
        // links that the existence checks would then find.
        RemoveLinks();
    }
    void TearDown() override {
        RemoveLinks();
        CoUninitialize();
    }
    void RemoveLinks() {
        // The whole program-group tree is removed rather than single links, so its folders go too.
        RemoveTree(ProgramGroupParent(startMenu));
        for (const std::wstring& path : {desktop + L"\\Morvane.lnk", desktop + L"\\kivMorvane.lnk",
                                         quickLaunch + L"\\Morvane.lnk", quickLaunch + L"\\kivMorvane.lnk"}) {
            DeleteFileW(path.c_str());
        }
    }

    ScratchFolder install;
    std::wstring startMenu, desktop, quickLaunch, target;
};

TEST_F(ShortcutsTest, ProgramGroupAndDesktopLinksAreMadeAndRecorded) {
    CUninstallList list;
    EXPECT_EQ(MakeProgramGroupLink(list, target, kLinkName, true), 1);
    EXPECT_EQ(MakeProgramGroupLink(list, install.Path() + L"unists.exe", kUninstallerLinkName, false), 1);

    std::wstring groupLink = startMenu + L"\\程序\\Morvane游戏\\Morvane\\Morvane.lnk";
    std::wstring uninstallLink = startMenu + L"\\程序\\Morvane游戏\\Morvane\\卸载Morvane.lnk";
    // Three records: the first call, with true, recorded the group link and then the desktop link;
    // the second, with false, recorded only its group link.
    ASSERT_EQ(list.Records().size(), 3u);
    EXPECT_EQ(list.Records()[0].Name, groupLink);
    EXPECT_EQ(list.Records()[1].Name, desktop + L"\\Morvane.lnk");
    EXPECT_EQ(list.Records()[2].Name, uninstallLink);
    for (const __UNISTINFO& record : list.Records()) EXPECT_EQ(record.Type, kUnistFile);

    EXPECT_EQ(ReadLink(groupLink).target, target);
    EXPECT_EQ(ReadLink(desktop + L"\\Morvane.lnk").target, target);
    EXPECT_EQ(ReadLink(uninstallLink).target, install.Path() + L"unists.exe");
}

TEST_F(ShortcutsTest, TaskbarBranchLinksInTheInstallFolder) {
    CUninstallList list;
    MakeTaskbarOrQuickLaunchLinkFor(list, install.Path(), true);
    ASSERT_EQ(list.Records().size(), 1u);
    // On the taskbar branch the record holds the bare link name, not a full path, and its type
    // marks a pinned link.
    EXPECT_EQ(list.Records()[0].Name, L"Morvane.lnk");
    EXPECT_EQ(list.Records()[0].Type, kUnistPinnedLink);
    LinkInfo link = ReadLink(install.Path() + L"Morvane.lnk");
    ASSERT_TRUE(link.loaded);
    EXPECT_EQ(link.target, target);
    // The working folder is read back without a trailing backslash, so one is added before
    // comparing with Path().
    EXPECT_EQ(link.workingFolder + L"\\", install.Path());
    EXPECT_FALSE(PathExists(quickLaunch + L"\\Morvane.lnk"));
}

TEST_F(ShortcutsTest, QuickLaunchBranchMakesOneLinkOnly) {
    CUninstallList list;
    MakeTaskbarOrQuickLaunchLinkFor(list, install.Path(), false);
    // The second call adds no record, so a repeated installation leaves a single Quick Launch
    // entry.
    MakeTaskbarOrQuickLaunchLinkFor(list, install.Path(), false); // a second installation
    ASSERT_EQ(list.Records().size(), 1u);
    EXPECT_EQ(list.Records()[0].Name, quickLaunch + L"\\Morvane.lnk");
    EXPECT_EQ(list.Records()[0].Type, kUnistPinnedLink);
    EXPECT_EQ(ReadLink(quickLaunch + L"\\Morvane.lnk").target, target);
    EXPECT_FALSE(PathExists(install.Path() + L"Morvane.lnk"));
}

TEST_F(ShortcutsTest, DesktopRepairPinsOnWindows7AndAddsQuickLaunchElsewhere) {
    // With true the missing desktop link is made again, pointing at the target with the install
    // folder as working folder, and no Quick Launch link is added; with false both are made.
    RepairDesktopLinkFor(target, true);
    LinkInfo repaired = ReadLink(desktop + L"\\kivMorvane.lnk");
    EXPECT_EQ(repaired.target, target);
    EXPECT_EQ(repaired.workingFolder + L"\\", install.Path());
    EXPECT_FALSE(PathExists(quickLaunch + L"\\kivMorvane.lnk"));

    DeleteFileW((desktop + L"\\kivMorvane.lnk").c_str());
    RepairDesktopLinkFor(target, false);
    EXPECT_TRUE(ReadLink(desktop + L"\\kivMorvane.lnk").loaded);
    EXPECT_EQ(ReadLink(quickLaunch + L"\\kivMorvane.lnk").target, target);

    // An existing desktop link leaves everything alone.
    DeleteFileW((quickLaunch + L"\\kivMorvane.lnk").c_str());
    RepairDesktopLinkFor(target, false);
    EXPECT_FALSE(PathExists(quickLaunch + L"\\kivMorvane.lnk"));
}

} // namespace
