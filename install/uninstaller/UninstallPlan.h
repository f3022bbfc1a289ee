#pragma once
// What the uninstaller removes, decided from the uninstall list and the places the installation
// writes to. A record that names anything outside those places, or a kind of thing the installation
// never makes there, is ignored: a damaged or hostile list cannot make the uninstaller delete
// other files.
#include <string>
#include <string_view>
#include <vector>

#include "install/UnistInfo.h"

struct UninstallPlaces {
    std::wstring installFolder; // the uninstaller's own folder
    std::wstring programGroup;  // start menu + "\程序\Morvane游戏"
    std::wstring desktop;       // the all-users desktop
    std::wstring quickLaunch;   // the quick-launch folder
};

enum class UninstallStepKind {
    DeleteFile,
    UnpinAndDeleteLink, // the taskbar link in the install folder
    DeleteFolder,       // a folder inside the install folder, with its contents
    DeleteUninstallKey, // HKEY_CURRENT_USER\...\Uninstall\mrvnscmdone
};

struct UninstallStep {
    UninstallStepKind kind;
    std::wstring path; // full path; the key name for DeleteUninstallKey

    bool operator==(const UninstallStep& other) const { return kind == other.kind && path == other.path; }
};

// Files and links first (in list order), then folders, then the registry key; each once.
std::vector<UninstallStep> PlanUninstall(const std::vector<__UNISTINFO>& records, const UninstallPlaces& places);

// An absolute path ("X:\..." or "\\server\share\...") with "." and ".." resolved and separators
// made single backslashes; empty when it is not absolute or climbs above its root.
std::wstring NormalizePath(std::wstring_view path);

// True when path lies strictly below folder (both normalized; letter case of A-Z ignored).
bool IsBelow(std::wstring_view path, std::wstring_view folder);
