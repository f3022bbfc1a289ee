#pragma once
// The record of everything the installation creates, written as "unist\Unist.xml" below the install
// folder for the uninstaller.
#include <string>
#include <vector>

struct __UNISTINFO {
    std::wstring Name;
    int Type = 0;
};

// Kinds of record.
constexpr int kUnistFile = 3;          // a file or link, by full path
constexpr int kUnistFolder = 4;        // a folder
constexpr int kUnistDisplayName = 5;   // the display name "Morvane"
constexpr int kUnistPinnedLink = 6;    // the taskbar link (bare name) or quick-launch link (full path)
constexpr int kUnistGameName = 7;      // "mrvn"
constexpr int kUnistChannel = 8;       // the channel
constexpr int kUnistRegistryKey = 9;   // the uninstall registry key name
constexpr int kUnistInternalName = 10; // "mrvnscmdone"

class CUninstallList {
public:
    // Appends a record; an empty name is skipped.
    void Append(const std::wstring& name, int type);
    const std::vector<__UNISTINFO>& Records() const { return records_; }

    // Writes every record, in order, to installFolder + "unist\Unist.xml" through the XML DOM.
    // False when no document could be made or saved.
    bool Write(const std::wstring& installFolder) const;

private:
    std::vector<__UNISTINFO> records_;
};
