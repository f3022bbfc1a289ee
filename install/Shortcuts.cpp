/*
 * Makes and records the program's shell links. LinkObject pairs the shell link with its persist
 * interface, so one configured link can be saved to several paths. MakeProgramGroupLink and
 * MakeTaskbarOrQuickLaunchLink append what they make to the CUninstallList, while
 * RepairDesktopLink records nothing and opens its own ComScope. The "For" variants take the system
 * choice as a parameter.
 */
#include "install/Shortcuts.h"

#include <windows.h>
#include <shlobj.h>
#include <shellapi.h>

#include "framework/ComPtr.h"
#include "framework/ComSupport.h"
#include "install/FileTreeSearch.h"
#include "install/LinkPaths.h"
#include "install/PathText.h"
#include "install/ShellPaths.h"
#include "install/WindowsVersion.h"

namespace {

constexpr wchar_t kInstalledExecutable[] = L"mrvnscmdone.exe";

struct LinkObject {
    ComPtr<IShellLinkW> link;
    ComPtr<IPersistFile> file;

    // On a failed query the link is released, so a false result leaves both pointers empty.
    bool Create() {
        if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                    reinterpret_cast<void**>(&link))) || !link) {
            return false;
        }
        if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) || !file) {
            link.Reset();
            return false;
        }
        return true;
    }
    // MakeProgramGroupLink and RepairDesktopLinkFor ignore this result; only MakeSimpleLink turns
    // it into its return value.
    bool Save(const std::wstring& path) { return SUCCEEDED(file->Save(path.c_str(), TRUE)); }
};

void Pin(const std::wstring& linkPath) {
    // Whether the shell knows the verb is outside our control; the result is not examined.
    ShellExecuteW(nullptr, L"taskbarpin", linkPath.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

bool FileExistsBelow(const std::wstring& folder, const std::wstring& path) {
    // A result of 0 from FindFileInTree is taken as found.
    return FindFileInTree(folder, path) == 0;
}

} // namespace

int MakeProgramGroupLink(CUninstallList& list, const std::wstring& target, const std::wstring& linkName,
                         bool alsoOnDesktop) {
    LinkObject shellLink;
    if (!shellLink.Create()) return 0;

    std::wstring startMenu = SpecialFolderPath(CSIDL_STARTMENU);
    // Every level is made: newer systems have no "程序" folder of their own, and without it the
    // group folder could not be created.
    CreateFolderPath(ProgramGroupParent(startMenu));
    // The group folder is one level below the parent, so a single CreateDirectoryW is enough; its
    // failure when the folder exists is ignored.
    CreateDirectoryW(ProgramGroupFolder(startMenu).c_str(), nullptr);

    shellLink.link->SetPath(target.c_str());
    std::wstring groupLink = ProgramGroupLinkPath(startMenu, linkName);
    shellLink.Save(groupLink);
    // Each path is recorded whatever Save returned.
    list.Append(groupLink, kUnistFile);

    if (alsoOnDesktop) {
        // The desktop link reuses the object already pointed at target, so it needs only a second
        // Save.
        std::wstring desktopLink = SpecialFolderPath(CSIDL_COMMON_DESKTOPDIRECTORY) + L"\\" + linkName;
        shellLink.Save(desktopLink);
        list.Append(desktopLink, kUnistFile);
    }
    return 1;
}

void MakeTaskbarOrQuickLaunchLink(CUninstallList& list, const std::wstring& installFolder) {
    MakeTaskbarOrQuickLaunchLinkFor(list, installFolder, IsTaskbarVersion());
}

void MakeTaskbarOrQuickLaunchLinkFor(CUninstallList& list, const std::wstring& installFolder, bool taskbarVersion) {
    std::wstring quickLaunch = QuickLaunchFolder(SpecialFolderPath(CSIDL_APPDATA));
    std::wstring quickLaunchLink = quickLaunch + L"\\" + kLinkName;
    std::wstring installed = WithTrailingBackslash(installFolder) + kInstalledExecutable;

    // This branch records the bare link name, matching PlannedUninstallRecords, and the pin call's
    // outcome is not checked.
    if (taskbarVersion) {
        std::wstring link = WithTrailingBackslash(installFolder) + kLinkName;
        MakeSimpleLink(installed, link);
        Pin(link);
        list.Append(kLinkName, kUnistPinnedLink);
        return;
    }
    // The search covers the whole quick-launch tree, so a Morvane.lnk in any subfolder also
    // suppresses the new link and its record.
    if (!QuickLaunchLinkExists(quickLaunch)) {
        MakeSimpleLink(installed, quickLaunchLink);
        list.Append(quickLaunchLink, kUnistPinnedLink);
    }
}

bool QuickLaunchLinkExists(const std::wstring& quickLaunchFolder) {
    return FileExistsBelow(quickLaunchFolder, quickLaunchFolder + L"\\" + kLinkName);
}

int MakeSimpleLink(const std::wstring& target, const std::wstring& linkPath) {
    LinkObject shellLink;
    if (!shellLink.Create()) return 0;
    shellLink.link->SetPath(target.c_str());
    // For "C:\Games\mrvnscmdone.exe" the working folder is "C:\Games"; a target without a
    // backslash gets an empty one.
    shellLink.link->SetWorkingDirectory(FolderWithoutBackslash(target).c_str());
    shellLink.link->SetArguments(L"");
    return shellLink.Save(linkPath) ? 1 : 0;
}

void RepairDesktopLink() {
    RepairDesktopLinkFor(ModulePath(), IsWindows7());
}

void RepairDesktopLinkFor(const std::wstring& executable, bool windows7) {
    std::wstring desktop = SpecialFolderPath(CSIDL_COMMON_DESKTOPDIRECTORY);
    std::wstring desktopLink = desktop + L"\\" + kRepairLinkStem + L".lnk";
    // The desktop is searched with its subfolders, so a link moved into one counts as present and
    // nothing is made.
    if (FileExistsBelow(desktop, desktopLink)) return;

    ComScope com;
    LinkObject shellLink;
    if (!shellLink.Create()) return;
    shellLink.link->SetPath(executable.c_str());
    shellLink.link->SetWorkingDirectory(FolderWithoutBackslash(executable).c_str());
    shellLink.Save(desktopLink);

    if (windows7) {
        Pin(desktopLink);
        return;
    }
    std::wstring quickLaunch = QuickLaunchFolder(SpecialFolderPath(CSIDL_APPDATA));
    std::wstring quickLaunchLink = quickLaunch + L"\\" + kRepairLinkStem + L".lnk";
    // Unlike QuickLaunchLinkExists, this checks only the exact path, not the folder's subtree.
    if (!PathExists(quickLaunchLink)) shellLink.Save(quickLaunchLink);
}
