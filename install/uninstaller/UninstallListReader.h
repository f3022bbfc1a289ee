#pragma once
// Reads "Unist.xml" back into records. Malformed nodes are skipped; a missing or unreadable file
// gives no records.
#include <string>
#include <vector>

#include "install/UnistInfo.h"

std::vector<__UNISTINFO> ReadUninstallList(const std::wstring& file);
