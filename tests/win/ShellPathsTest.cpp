/*
 * Checks the installer's path helpers against the real file system of the test process: the
 * program folder taken from the module path, special-folder lookup, folder creation level by
 * level, folder probing, an exact-path search of a folder tree, writing carried resources to disk,
 * and the Windows version checks. Every test that writes works inside its own ScratchFolder, whose
 * Path() ends in a backslash, so names are appended to it directly.
 */
#include <gtest/gtest.h>

#include <shlobj.h>

#include "install/FileTreeSearch.h"
#include "install/ResourceFile.h"
#include "install/ShellPaths.h"
#include "install/WindowsVersion.h"
#include "tests/win/TestSupport.h"

namespace {

TEST(ShellPaths, ProgramFolderIsTheModulePathUpToItsLastBackslash) {
    std::wstring module = ModulePath();
    std::wstring folder = ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), L'\\');
    EXPECT_EQ(module.substr(0, folder.size()), folder);
    // The remainder after the folder is the test binary's own file name, so the split falls
    // exactly at the last backslash.
    EXPECT_EQ(module.substr(folder.size()), L"win_tests.exe");
    EXPECT_TRUE(PathExists(module));
    EXPECT_TRUE(PathExists(folder));
}

TEST(ShellPaths, SpecialFoldersResolve) {
    for (int csidl : {CSIDL_APPDATA, CSIDL_STARTMENU, CSIDL_COMMON_DESKTOPDIRECTORY}) {
        std::wstring path = SpecialFolderPath(csidl);
        EXPECT_FALSE(path.empty()) << csidl;
        EXPECT_TRUE(PathExists(path)) << csidl;
    }
    // A CSIDL value the shell does not know gives an empty string rather than a failure.
    EXPECT_EQ(SpecialFolderPath(0x7777), L"");
}

TEST(ShellPaths, CreateFolderPathMakesEveryLevelAndAcceptsAnExistingOne) {
    ScratchFolder scratch;
    std::wstring deep = scratch.Path() + L"a\\b\\c";
    // Three missing levels are made by one call; each intermediate folder is then checked on its
    // own.
    EXPECT_TRUE(CreateFolderPath(deep));
    EXPECT_TRUE(PathExists(scratch.Path() + L"a"));
    EXPECT_TRUE(PathExists(scratch.Path() + L"a\\b"));
    EXPECT_TRUE(PathExists(deep));
    EXPECT_TRUE(CreateFolderPath(deep + L"\\")); // already there: still a success

    // A file where a folder should be: the path cannot be made.
    ASSERT_TRUE(WriteTextFile(scratch.Path() + L"file", "x"));
    EXPECT_FALSE(CreateFolderPath(scratch.Path() + L"file\\sub"));
}

TEST(ShellPaths, FolderProbe) {
    ScratchFolder scratch;
    EXPECT_TRUE(FolderProbe(scratch.Path()));
    // Path() ends in a backslash; dropping it shows that the probe accepts a folder written either
    // way.
    std::wstring withoutSlash = scratch.Path().substr(0, scratch.Path().size() - 1);
    EXPECT_TRUE(FolderProbe(withoutSlash));
    EXPECT_FALSE(FolderProbe(scratch.Path() + L"missing"));
}

TEST(FileTreeSearch, FindsAFileTwoLevelsDownByItsExactPath) {
    ScratchFolder scratch;
    ASSERT_TRUE(CreateFolderPath(scratch.Path() + L"Programs\\Morvane"));
    std::wstring link = scratch.Path() + L"Programs\\Morvane\\Morvane.lnk";
    ASSERT_TRUE(WriteTextFile(link, "link"));
    std::wstring root = scratch.Path() + L"Programs";

    // FindFileInTree returns 0 when the exact path is found and 1 otherwise, also for a root that
    // does not exist; a trailing backslash on the root makes no difference.
    EXPECT_EQ(FindFileInTree(root, link), 0);
    EXPECT_EQ(FindFileInTree(root + L"\\", link), 0);
    // The comparison is case-sensitive, although the file system is not.
    EXPECT_EQ(FindFileInTree(root, scratch.Path() + L"Programs\\Morvane\\morvane.lnk"), 1);
    EXPECT_EQ(FindFileInTree(root, scratch.Path() + L"Programs\\Morvane\\Other.lnk"), 1);
    EXPECT_EQ(FindFileInTree(scratch.Path() + L"missing", link), 1);
}

TEST(ResourceFile, WritesTheCarriedBytesAndRefusesAMissingResource) {
    ScratchFolder scratch;
    std::wstring path = scratch.Path() + L"unists.exe";
    // WriteUninstallerFile returns 1 on success; the expected bytes include a zero, so the string
    // is built with its explicit length of 29 instead of stopping there.
    ASSERT_EQ(WriteUninstallerFile(path), 1);
    EXPECT_EQ(ReadWholeFile(path), std::string("uninstaller fixture \x01\x02\x00\xff end\n", 29));

    // This test program carries no plug-in archive: nothing is created.
    std::wstring plugin = scratch.Path() + L"plugin.zip";
    EXPECT_EQ(WritePluginArchiveFile(plugin), 0);
    EXPECT_FALSE(PathExists(plugin));

    // A file that cannot be created.
    EXPECT_EQ(WriteUninstallerFile(scratch.Path() + L"missing\\unists.exe"), 0);
}

TEST(WindowsVersion, DefaultPrefixReportsWindows7) {
    // The test prefix reports Wine's default version, 6.1.
    EXPECT_TRUE(IsTaskbarVersion());
    EXPECT_TRUE(IsWindows7());
}

} // namespace
