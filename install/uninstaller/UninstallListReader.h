#pragma once
// Reads "Unist.xml" back into records. Malformed nodes are skipped. False when the file is missing,
// empty, cut or not an uninstall list: the caller must not take that for an empty list.
#include <string>
#include <vector>

#include "install/UnistInfo.h"

bool ReadUninstallList(const std::wstring& file, std::vector<__UNISTINFO>& records);
