#pragma once
#include <string>

// Looks for a file by its exact full path (case-sensitive) in a folder and all folders below it.
// 0 when found, 1 when not.
int FindFileInTree(const std::wstring& folder, const std::wstring& wantedPath);
