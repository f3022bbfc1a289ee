/*
 * Checks that the uninstaller turns installation records into a plan of steps that touches only
 * the installation's own files, links and folders. PlanUninstall reads each record, a path and a
 * kind number, against the four UninstallPlaces folders. InstallationRecords and ClientFileRecords
 * build records from fixed names. The path helpers normalise, compare and contain paths, so that
 * no record can reach outside those places.
 */
#include <gtest/gtest.h>

#include "install/uninstaller/UninstallPlan.h"

namespace {

// The fixture's places: the install folder with its trailing backslash, the program group folder,
// the public desktop and the quick-launch folder.
const UninstallPlaces kPlaces = {
    L"C:\\users\\p\\AppData\\Roaming\\ruvexal\\mrvnscmdone\\",
    L"C:\\users\\p\\Start Menu\\程序\\Morvane游戏",
    L"C:\\users\\Public\\Desktop",
    L"C:\\users\\p\\AppData\\Roaming\\Microsoft\\Internet Explorer\\Quick Launch",
};
// The same install folder without its trailing backslash, used to build record and expected step
// paths.
const std::wstring kInstall = L"C:\\users\\p\\AppData\\Roaming\\ruvexal\\mrvnscmdone";

using K = UninstallStepKind;

// In this plan, kind 3 deletes a file and kind 4 deletes a folder tree. Kind 6 with a bare name
// unpins and deletes that link in the install folder, and kind 9 deletes the uninstall key. Kinds
// 5, 7, 8 and 10 add no step. The group folders follow the file steps, deepest first and removed
// only if empty, and the key step ends the plan.
TEST(UninstallPlan, UndoesWhatAnInstallationRecords) {
    std::vector<__UNISTINFO> records = {
        {kInstall + L"\\mrvnscmdone.exe", 3},
        {L"Morvane.lnk", 6},
        {L"C:\\users\\p\\Start Menu\\程序\\Morvane游戏\\Morvane\\Morvane.lnk", 3},
        {L"C:\\users\\Public\\Desktop\\Morvane.lnk", 3},
        {L"C:\\users\\p\\Start Menu\\程序\\Morvane游戏\\Morvane\\卸载Morvane.lnk", 3},
        {L"mrvnscmdone", 9},
        {kInstall + L"\\static.ini", 3},
        {kInstall + L"\\unist", 4},
        {L"Morvane", 5}, {L"mrvn", 7}, {L"abc", 8}, {L"mrvnscmdone", 10},
    };
    const std::vector<UninstallStep> groups = {
        {K::RemoveEmptyFolder, L"C:\\users\\p\\Start Menu\\程序\\Morvane游戏\\Morvane"},
        {K::RemoveEmptyFolder, L"C:\\users\\p\\Start Menu\\程序\\Morvane游戏"},
    };
    std::vector<UninstallStep> expected = {
        {K::DeleteFile, kInstall + L"\\mrvnscmdone.exe"},
        {K::UnpinAndDeleteLink, kInstall + L"\\Morvane.lnk"},
        {K::DeleteFile, L"C:\\users\\p\\Start Menu\\程序\\Morvane游戏\\Morvane\\Morvane.lnk"},
        {K::DeleteFile, L"C:\\users\\Public\\Desktop\\Morvane.lnk"},
        {K::DeleteFile, L"C:\\users\\p\\Start Menu\\程序\\Morvane游戏\\Morvane\\卸载Morvane.lnk"},
        {K::DeleteFile, kInstall + L"\\static.ini"},
        {K::DeleteFolder, kInstall + L"\\unist"},
        {K::RemoveEmptyFolder, L"C:\\users\\p\\Start Menu\\程序\\Morvane游戏\\Morvane"},
        {K::RemoveEmptyFolder, L"C:\\users\\p\\Start Menu\\程序\\Morvane游戏"},
        {K::DeleteUninstallKey, L"mrvnscmdone"},
    };
    EXPECT_EQ(PlanUninstall(records, kPlaces), expected);
    // Without a list the installation's fixed names give the same plan, plus the quick-launch link.
    std::vector<UninstallStep> fromNames = PlanUninstall(InstallationRecords(kPlaces), kPlaces);
    // The quick-launch link lands third, after the executable and the pinned link.
    expected.insert(expected.begin() + 2, {K::DeleteFile, kPlaces.quickLaunch + L"\\Morvane.lnk"});
    EXPECT_EQ(fromNames, expected);

    // The quick-launch branch records the link's full path; a record twice is undone once.
    std::vector<__UNISTINFO> quickLaunch = {{kPlaces.quickLaunch + L"\\Morvane.lnk", 6},
                                            {kPlaces.quickLaunch + L"\\Morvane.lnk", 6}};
    std::vector<UninstallStep> quickLaunchPlan = {{K::DeleteFile, kPlaces.quickLaunch + L"\\Morvane.lnk"}};
    quickLaunchPlan.insert(quickLaunchPlan.end(), groups.begin(), groups.end());
    // Two identical full-path kind-6 records give one DeleteFile step, followed by the group
    // folders.
    EXPECT_EQ(PlanUninstall(quickLaunch, kPlaces), quickLaunchPlan);
}

// ClientFileRecords yields these six names, in this order, as DeleteFile steps directly in the
// install folder. The other step kinds are filtered out before comparing.
TEST(UninstallPlan, TheFilesTheClientWroteBesideItselfGoToo) {
    std::vector<UninstallStep> expected;
    for (const wchar_t* name : {L"ZARera_qv.dll", L"RIRizerer.dll", L"libcurl.dll", L"log4cplus.dll", L"main.zip",
                                L"update.exe"}) {
        expected.push_back({K::DeleteFile, kInstall + L"\\" + name});
    }
    std::vector<UninstallStep> files;
    for (const UninstallStep& step : PlanUninstall(ClientFileRecords(kPlaces), kPlaces)) {
        if (step.kind == K::DeleteFile) files.push_back(step);
    }
    EXPECT_EQ(files, expected);
}

// Every record here aims outside the places or at a name the installation does not own, so the
// plan keeps only the empty-folder removals. Paths are normalised before containment, so .. cannot
// climb out, and a sibling sharing a prefix is not inside. Relative, drive-relative, server-only
// and empty paths are refused. Desktop, quick-launch and group entries must be the installation's
// own link names directly in their folder.
TEST(UninstallPlan, AHostileListDeletesNothingElsewhere) {
    std::vector<__UNISTINFO> records = {
        {L"C:\\Windows\\system32\\kernel32.dll", 3},
        {kInstall + L"\\..\\..\\other\\file.txt", 3},           // climbs out of the install folder
        {kInstall + L"\\..\\mrvnscmdone-evil\\x", 3},           // a sibling with the same prefix
        {L"C:\\users\\Public\\Desktop\\report.docx", 3},        // the user's own file on the desktop
        {L"C:\\users\\Public\\Desktop\\sub\\x.lnk", 3},         // below the desktop, not on it
        {kPlaces.quickLaunch + L"\\notes.txt", 6},
        {L"..\\x.lnk", 6},
        {L"C:x.lnk", 6},
        {L"C:\\", 4},
        {kInstall, 4},                                          // the install folder itself, as a tree
        {kInstall + L"\\..", 4},
        {L"Google Chrome", 9},
        {L"mrvnscmdone\\..\\Other", 9},
        {L"relative\\file.txt", 3},
        {L"", 3},
        {L"\\\\server", 3},
        {L"C:\\users\\p\\Start Menu\\程序\\Morvane游戏evil\\x.lnk", 3},
        // Other programs' links beside ours: only the installation's own names are taken.
        {L"C:\\users\\Public\\Desktop\\Other Game.lnk", 3},
        {L"C:\\users\\Public\\Desktop\\Morvane.lnk", 6},
        {kPlaces.quickLaunch + L"\\Other Game.lnk", 6},
        {kPlaces.quickLaunch + L"\\Other Game.lnk", 3},
        {L"C:\\users\\p\\Start Menu\\程序\\Morvane游戏\\Other Game\\Other Game.lnk", 3},
        {L"C:\\users\\p\\Start Menu\\程序\\Morvane游戏\\Morvane.lnk", 3},
        {L"C:\\users\\p\\Start Menu\\程序\\Morvane游戏\\Morvane\\Readme.lnk", 3},
        {L"C:\\users\\p\\Start Menu\\程序\\Morvane游戏\\Morvane\\Sub\\Morvane.lnk", 3},
        {L"C:\\users\\p\\Start Menu\\程序\\Morvane游戏\\Other Game", 4},
        {L"Other Game.lnk", 6},
        {L"..\\Morvane.lnk", 6},
    };
    // Nothing but the program group, which goes only when it is empty.
    std::vector<UninstallStep> plan = PlanUninstall(records, kPlaces);
    for (const UninstallStep& step : plan) EXPECT_EQ(step.kind, K::RemoveEmptyFolder) << step.path;
}

// OwningFolder gives the place a path lies in: the install folder, the desktop or the group's
// subfolder. It returns an empty string when the path is in none of them or is not one of the
// names owned there, as Other.lnk on the desktop shows.
TEST(UninstallPlan, TheFolderAStepMustReallyLieIn) {
    const struct {
        const wchar_t* path;
        std::wstring owner;
    } cases[] = {
        {L"C:\\users\\p\\AppData\\Roaming\\ruvexal\\mrvnscmdone\\unist\\Unist.xml", kInstall},
        {L"C:\\users\\Public\\Desktop\\Morvane.lnk", L"C:\\users\\Public\\Desktop"},
        {L"C:\\users\\p\\Start Menu\\程序\\Morvane游戏\\Morvane\\卸载Morvane.lnk",
         L"C:\\users\\p\\Start Menu\\程序\\Morvane游戏\\Morvane"},
        {L"C:\\users\\Public\\Desktop\\Other.lnk", L""},
        {L"C:\\Windows\\win.ini", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(OwningFolder(c.path, kPlaces), c.owner) << c.path;
}

TEST(UninstallPlan, PathFromFinalPath) {
    const struct {
        const wchar_t* in;
        const wchar_t* out;
    } cases[] = {
        {L"\\\\?\\C:\\users\\p\\file.txt", L"C:\\users\\p\\file.txt"},
        {L"\\\\?\\UNC\\srv\\share\\dir", L"\\\\srv\\share\\dir"},
        {L"\\\\?\\Volume{0b1c}\\dir", L""},
        {L"C:\\plain\\path", L"C:\\plain\\path"},
        {L"", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(PathFromFinalPath(c.in), c.out) << c.in;
    EXPECT_TRUE(IsSamePath(L"c:\\A\\b\\", L"C:\\a\\B"));
    EXPECT_FALSE(IsSamePath(L"C:\\a\\b", L"C:\\a\\bb"));
    EXPECT_FALSE(IsSamePath(L"", L""));
}

// NormalizePath turns forward slashes into backslashes and collapses repeated separators. It
// resolves . and .., and drops a trailing backslash except at a drive root. It returns empty for
// relative, drive-relative or server-only paths and for a .. above the root. IsBelow ignores case
// but is strict and needs a whole path component, so C:\ab is not below C:\a and a folder is not
// below itself.
TEST(UninstallPlan, NormalizePath) {
    const struct {
        const wchar_t* in;
        const wchar_t* out;
    } cases[] = {
        {L"C:\\a\\b", L"C:\\a\\b"},
        {L"C:/a//b/", L"C:\\a\\b"},
        {L"C:\\a\\.\\b\\..\\c", L"C:\\a\\c"},
        {L"C:\\a\\..\\..", L""},
        {L"C:\\", L"C:\\"},
        {L"\\\\srv\\share\\x\\..\\y", L"\\\\srv\\share\\y"},
        {L"\\\\srv", L""},
        {L"a\\b", L""},
        {L"C:a", L""},
        {L"", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(NormalizePath(c.in), c.out) << c.in;
    EXPECT_TRUE(IsBelow(L"C:\\A\\b", L"c:\\a\\"));
    EXPECT_FALSE(IsBelow(L"C:\\ab\\c", L"C:\\a"));
    EXPECT_FALSE(IsBelow(L"C:\\a", L"C:\\a"));
}

} // namespace
