#pragma once
// The texts of the installation that follow from the download's file name and the command line,
// and the items an installation creates.
#include <string>
#include <string_view>
#include <vector>

#include "install/UnistInfo.h"

// The file name without its last extension, cut before the first "_": "abc_123.exe" -> "abc",
// "abc.setup.exe" -> "abc.setup".
std::wstring ChannelOfFileName(std::wstring_view fileName);

// Parameters of the installed copy's launch: "ns", or "ns " and the word when it is all digits (the
// empty word counts as digits).
std::wstring LaunchParameters(std::wstring_view runModeWord);

// The installed copy is launched unless the word is "/s" or a client already runs.
bool ShouldLaunchInstalledCopy(std::wstring_view runModeWord, bool clientRunning);

// Where an installation puts its items, and the choices it makes on this system.
struct InstallPlaces {
    std::wstring installFolder;      // with its trailing backslash
    std::wstring startMenu;          // the special folders, as looked up (empty when that failed)
    std::wstring desktop;            // the all-users desktop
    std::wstring quickLaunch;        // the quick-launch folder
    bool taskbar = false;            // the system takes the taskbar branch of the link step
    bool quickLaunchLinkExists = false;
    std::wstring channel;
};

// Every record an installation appends to the uninstall list, in the order it appends them. Written
// before anything is created, the list lets the uninstaller remove whatever an installation that
// is ended half-way has made.
std::vector<__UNISTINFO> PlannedUninstallRecords(const InstallPlaces& places);
