#pragma once
// What the uninstaller removes, decided from the uninstall list and the places the installation
// writes to. A record that names anything outside those places, or a kind of thing the installation
// never makes there, is ignored: a damaged or hostile list cannot make the uninstaller delete
// other files. Outside its own folder only the installation's own link names are touched.
#include <string>
#include <string_view>
#include <vector>

#include "install/UnistInfo.h"

struct UninstallPlaces {
    std::wstring installFolder; // the uninstaller's own folder
    std::wstring programGroup;  // start menu + "\程序\Morvane游戏"; the client's group is "Morvane" in it
    std::wstring desktop;       // the all-users desktop
    std::wstring quickLaunch;   // the quick-launch folder
};

enum class UninstallStepKind {
    DeleteFile,
    UnpinAndDeleteLink, // the taskbar link in the install folder
    DeleteFolder,       // a folder inside the install folder, with its contents
    RemoveEmptyFolder,  // the program group and its parent, only when nothing else is left in them
    DeleteUninstallKey, // HKEY_CURRENT_USER\...\Uninstall\mrvnscmdone
};

struct UninstallStep {
    UninstallStepKind kind;
    std::wstring path; // full path; the key name for DeleteUninstallKey

    bool operator==(const UninstallStep& other) const { return kind == other.kind && path == other.path; }
};

// The records an installation writes, rebuilt from the fixed names it uses: what the uninstaller
// removes when the list cannot be read, and what it removes beside a list that forgot some.
std::vector<__UNISTINFO> InstallationRecords(const UninstallPlaces& places);

// The files the running client writes beside itself by fixed names (the customer-service plug-in it
// unpacks, its leftover archive, a downloaded update not yet applied): not in the list, but its own.
std::vector<__UNISTINFO> ClientFileRecords(const UninstallPlaces& places);

// Files and links first (in list order), then folders, then the emptied program group, then the
// registry key; each once.
std::vector<UninstallStep> PlanUninstall(const std::vector<__UNISTINFO>& records, const UninstallPlaces& places);

// The folder a step's path must really lie in (after links are resolved) to be removed: the install
// folder for what lies in it, else the folder holding the link. Empty when the path is in none.
std::wstring OwningFolder(std::wstring_view path, const UninstallPlaces& places);

// An absolute path ("X:\..." or "\\server\share\...") with "." and ".." resolved and separators
// made single backslashes; empty when it is not absolute or climbs above its root.
std::wstring NormalizePath(std::wstring_view path);

// A final path as the system reports it ("\\?\C:\...", "\\?\UNC\srv\share\...") as a plain
// normalized path; empty when it is neither.
std::wstring PathFromFinalPath(std::wstring_view finalPath);

// True when path lies strictly below folder (both normalized; letter case of A-Z ignored).
bool IsBelow(std::wstring_view path, std::wstring_view folder);
// True when both name the same normalized path (letter case of A-Z ignored).
bool IsSamePath(std::wstring_view a, std::wstring_view b);
