#pragma once
// The record of everything the installation creates, written as "unist\Unist.xml" below the install
// folder for the uninstaller.
#include <string>
#include <vector>

#include "install/UnistInfo.h"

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
