#pragma once
// One record of the uninstall list, and the kinds of record.
#include <string>

struct __UNISTINFO {
    std::wstring Name;
    int Type = 0;
};

constexpr int kUnistFile = 3;          // a file or link, by full path
constexpr int kUnistFolder = 4;        // a folder
constexpr int kUnistDisplayName = 5;   // the display name "Morvane"
constexpr int kUnistPinnedLink = 6;    // the taskbar link (bare name) or quick-launch link (full path)
constexpr int kUnistGameName = 7;      // "mrvn"
constexpr int kUnistChannel = 8;       // the channel
constexpr int kUnistRegistryKey = 9;   // the uninstall registry key name
constexpr int kUnistInternalName = 10; // "mrvnscmdone"

// The uninstall registry key under HKEY_CURRENT_USER, and the name it is recorded by.
constexpr wchar_t kUninstallKeyParent[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
constexpr wchar_t kUninstallKeyName[] = L"mrvnscmdone";
