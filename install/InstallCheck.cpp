/*
 * Installs the running executable into a per-user folder the first time it runs. InstallationCheck
 * returns 1 when the static.ini beside the program marks it as installed. Otherwise it waits for
 * the install mutex and runs Install when InstallsInTurn allows. Install writes the uninstaller
 * and a planned uninstall list before anything else, then copies the executable, makes links,
 * registers the uninstall entry, writes the first settings and sends pings. It then starts the
 * installed copy if called for, and finally writes the list collected in CUninstallList.
 */
#include "install/InstallCheck.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include "app/ConfigKeys.h"
#include "app/PlatformAddresses.h"
#include "app/ProfileFile.h"
#include "app/QvRideRuz.h"
#include "framework/Handles.h"
#include "install/InstallMutex.h"
#include "install/InstallRules.h"
#include "install/LinkPaths.h"
#include "install/PathText.h"
#include "install/ProcessSearch.h"
#include "install/ResourceFile.h"
#include "install/ShellPaths.h"
#include "install/Shortcuts.h"
#include "install/UninstallList.h"
#include "install/WindowsVersion.h"
#include "stats/StatisticsPing.h"

namespace {

constexpr wchar_t kInstalledName[] = L"mrvnscmdone.exe";
constexpr wchar_t kUninstallerName[] = L"unists.exe";
constexpr wchar_t kGameName[] = L"mrvn";
constexpr wchar_t kDisplayName[] = L"Morvane";
// Longer than an installation with its three pings takes.
constexpr unsigned long kInstallTurnWaitMs = 120000;

// A missing static.ini, or any inner value other than "1", counts as not installed.
bool RunsInstalled() {
    std::wstring marker = ProgramFolder() + staticini::kFileName;
    return PathExists(marker) &&
           ReadKey(marker, staticini::kSection, staticini::kInner, staticini::kMarkerCapacity) == L"1";
}

void WriteUninstallEntry(const std::wstring& installFolder, CUninstallList& list) {
    // The record is appended even when the registry key cannot be created.
    list.Append(kUninstallKeyName, kUnistRegistryKey);
    ScopedRegKey key;
    std::wstring path = std::wstring(kUninstallKeyParent) + kUninstallKeyName;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, key.Put(), nullptr) !=
        ERROR_SUCCESS) {
        return;
    }
    const std::wstring values[][2] = {
        {L"DisplayName", kDisplayName},
        {L"UninstallString", installFolder + kUninstallerName},
        {L"DisplayIcon", installFolder + L"kivMorvane"},
        {L"URLInfoAbout", GetPlatformAddress(PlatformAddress::AboutPage)},
        {L"Publisher", L""},
        {L"PRODUCT_Version", L"1.1.5.1"},
    };
    for (const auto& value : values) {
        // The size is in bytes and includes the terminator: "Morvane" takes (7 + 1) × 2 = 16
        // bytes.
        RegSetValueExW(key.Get(), value[0].c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value[1].c_str()),
                       static_cast<DWORD>((value[1].size() + 1) * sizeof(wchar_t)));
    }
}

void WriteFirstSettings(const std::wstring& ini, const std::wstring& fileName) {
    using namespace staticini;
    // The installer's keys, in this order; every other key of an earlier installation stays.
    const std::pair<const wchar_t*, std::wstring> keys[] = {
        {kKey.name, L""},        {kUid.name, L""},         {kStart.name, L"0"},      {kGid.name, L"249"},
        {kInstall.name, L""},    {kDName.name, L""},       {kHotkey.name, L"128"},   {kHotName.name, L"F10"},
        {kFilename.name, fileName}, {kInner.name, L"1"},
    };
    // inner "1" is the value RunsInstalled tests, so the installed copy, started from this folder,
    // goes on past InstallationCheck.
    for (const auto& [name, value] : keys) WriteProfileText(ini, kSection, name, value);
}

// The uninstall list of everything this installation is about to create, written before it creates
// any of it: whatever point the installation is ended at, the uninstaller finds what to remove.
void WriteUninstallListAhead(const std::wstring& installFolder, const std::wstring& channel) {
    InstallPlaces places;
    places.installFolder = installFolder;
    places.startMenu = SpecialFolderPath(CSIDL_STARTMENU);
    places.desktop = SpecialFolderPath(CSIDL_COMMON_DESKTOPDIRECTORY);
    places.quickLaunch = QuickLaunchFolder(SpecialFolderPath(CSIDL_APPDATA));
    places.taskbar = IsTaskbarVersion();
    // This is read before Install makes any link, so the plan sees the Quick Launch state as it
    // was beforehand.
    places.quickLaunchLinkExists = QuickLaunchLinkExists(places.quickLaunch);
    places.channel = channel;
    CUninstallList ahead;
    for (const __UNISTINFO& record : PlannedUninstallRecords(places)) ahead.Append(record.Name, record.Type);
    ahead.Write(installFolder);
}

} // namespace

// The result of CreateDirectoryW is not checked, so the path comes back either way, always ending
// in a backslash.
std::wstring InstallFolder() {
    std::wstring folder = SpecialFolderPath(CSIDL_APPDATA) + L"\\ruvexal";
    if (!PathExists(folder)) CreateDirectoryW(folder.c_str(), nullptr);
    folder += L"\\mrvnscmdone";
    if (!PathExists(folder)) CreateDirectoryW(folder.c_str(), nullptr);
    return folder + L"\\";
}

void Install(const std::wstring& runModeWord, CUninstallList& list) {
    std::wstring self = ModulePath();
    // Everything after the folder part: "C:\dl\setup.exe" gives "setup.exe".
    std::wstring fileName = self.substr(FolderOfPath(self).size());
    std::wstring installFolder = InstallFolder();
    std::wstring installed = installFolder + kInstalledName;
    std::wstring channel = ChannelOfFileName(fileName);

    // The uninstaller and its list come first, so that nothing is ever made that they cannot undo.
    WriteUninstallerFile(installFolder + kUninstallerName);
    WriteUninstallListAhead(installFolder, channel);

    // An installed executable is never overwritten by a later download.
    bool newInstall = !PathExists(installed);
    // newInstall was decided before this copy, which fails when the target exists, so a second run
    // reports no new install.
    CopyFileW(self.c_str(), installed.c_str(), TRUE);

    MakeTaskbarOrQuickLaunchLink(list, installFolder);
    list.Append(installed, kUnistFile);
    MakeProgramGroupLink(list, installed, kLinkName, true);
    MakeProgramGroupLink(list, installFolder + kUninstallerName, kUninstallerLinkName, false);
    WriteUninstallEntry(installFolder, list);
    WriteFirstSettings(installFolder + staticini::kFileName, fileName);

    SendStatisticsPing(channel, kGameName, L"install", false);

    // The check comes after the copy, so a client already running from the install folder can hold
    // back the launch.
    bool clientRunning = FindProcess(L"", kInstalledName, false) != 0;
    if (ShouldLaunchInstalledCopy(runModeWord, clientRunning)) {
        ShellExecuteW(nullptr, L"open", installed.c_str(), LaunchParameters(runModeWord).c_str(),
                      installFolder.c_str(), SW_SHOW);
    }

    // These records are added only after the launch and the pings before them, and the full list
    // is written just below.
    list.Append(installFolder + staticini::kFileName, kUnistFile);
    list.Append(installFolder + L"unist", kUnistFolder);
    list.Append(kDisplayName, kUnistDisplayName);
    list.Append(kGameName, kUnistGameName);
    list.Append(channel, kUnistChannel);
    list.Append(kUninstallKeyName, kUnistInternalName);
    list.Write(installFolder);

    // The new-install ping is sent only when the executable was absent beforehand; the success
    // ping is sent every time.
    if (newInstall) SendStatisticsPing(channel, kGameName, L"new_install_success", false);
    SendStatisticsPing(channel, kGameName, L"install_success", false);
}

int InstallationCheck(CQvRideRuz& app) {
    if (RunsInstalled()) return 1;
    // A second first run waits for the one under way; when that one finished, it has installed and
    // started the client, and this run has nothing left to do.
    CInstallMutex turn;
    // Install runs only for a turn that InstallsInTurn accepts; either way the function returns 0,
    // so this process goes no further.
    if (InstallsInTurn(turn.Acquire(kInstallTurnWaitMs))) Install(app.RunModeWord(), app.UninstallList());
    return 0;
}
