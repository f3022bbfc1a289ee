/*
 * Pure text rules of an installation: the channel from the download's name, the installed copy's
 * launch parameters and whether to launch it, and the uninstall records planned from
 * InstallPlaces, all computed without touching the system.
 */
#include "install/InstallRules.h"

#include "install/LinkPaths.h"
#include "install/PathText.h"

// A name with no dot and no "_" comes back whole, because find's npos makes substr keep the full
// text; "_x.exe" gives the empty channel.
std::wstring ChannelOfFileName(std::wstring_view fileName) {
    size_t dot = fileName.rfind(L'.');
    if (dot != std::wstring_view::npos) fileName = fileName.substr(0, dot);
    return std::wstring(fileName.substr(0, fileName.find(L'_')));
}

// The empty word gives "ns " with a trailing space; "12" gives "ns 12", and "/s" gives "ns".
std::wstring LaunchParameters(std::wstring_view runModeWord) {
    if (!IsAllDigits(runModeWord)) return L"ns";
    return L"ns " + std::wstring(runModeWord);
}

// The comparison is exact, so "/S" still launches the installed copy.
bool ShouldLaunchInstalledCopy(std::wstring_view runModeWord, bool clientRunning) {
    return runModeWord != L"/s" && !clientRunning;
}

// The lambda drops empty names just as CUninstallList::Append does, but names built by
// concatenation are never empty: an empty start menu still yields
// "\程序\Morvane游戏\Morvane\Morvane.lnk", while an empty channel yields no record.
std::vector<__UNISTINFO> PlannedUninstallRecords(const InstallPlaces& places) {
    const std::wstring& folder = places.installFolder;
    std::vector<__UNISTINFO> records;
    auto add = [&records](std::wstring name, int type) {
        if (!name.empty()) records.push_back(__UNISTINFO{std::move(name), type});
    };
    if (places.taskbar) {
        // The bare link name is recorded here, the same text MakeTaskbarOrQuickLaunchLinkFor
        // appends on its taskbar branch.
        add(kLinkName, kUnistPinnedLink);
    } else if (!places.quickLaunchLinkExists) {
        add(places.quickLaunch + L"\\" + kLinkName, kUnistPinnedLink);
    }
    add(folder + L"mrvnscmdone.exe", kUnistFile);
    add(ProgramGroupLinkPath(places.startMenu, kLinkName), kUnistFile);
    add(places.desktop + L"\\" + kLinkName, kUnistFile);
    add(ProgramGroupLinkPath(places.startMenu, kUninstallerLinkName), kUnistFile);
    add(kUninstallKeyName, kUnistRegistryKey);
    add(folder + L"static.ini", kUnistFile);
    add(folder + L"unist", kUnistFolder);
    add(L"Morvane", kUnistDisplayName);
    add(L"mrvn", kUnistGameName);
    add(places.channel, kUnistChannel);
    add(kUninstallKeyName, kUnistInternalName);
    return records;
}
