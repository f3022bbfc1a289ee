#pragma once
// The program's shell links: start-menu group, desktop, taskbar or quick launch, and the repair of
// the desktop link. Failures are silent; every link made during installation is recorded.
#include <string>

#include "install/UninstallList.h"

// Saves a link to target in the program group (and on the all-users desktop when asked), recording
// each path as a file. 0 when the shell-link object cannot be made, else 1.
int MakeProgramGroupLink(CUninstallList& list, const std::wstring& target, const std::wstring& linkName,
                         bool alsoOnDesktop);

// On systems with a taskbar: a link in the install folder, pinned; elsewhere: a quick-launch link
// unless one exists. taskbarVersion selects the branch.
void MakeTaskbarOrQuickLaunchLink(CUninstallList& list, const std::wstring& installFolder);
void MakeTaskbarOrQuickLaunchLinkFor(CUninstallList& list, const std::wstring& installFolder, bool taskbarVersion);

// True when "Morvane.lnk" exists anywhere below the quick-launch folder: the link step then makes
// no second one.
bool QuickLaunchLinkExists(const std::wstring& quickLaunchFolder);

// A link with the target's folder as working folder and empty arguments. 1 on success; 0 when the
// shell-link object cannot be made or the link cannot be saved.
int MakeSimpleLink(const std::wstring& target, const std::wstring& linkPath);

// Recreates the desktop link "kivMorvane.lnk" to the running executable when it is missing, then
// pins it (Windows 7) or adds a quick-launch link (other systems).
void RepairDesktopLink();
void RepairDesktopLinkFor(const std::wstring& executable, bool windows7);
