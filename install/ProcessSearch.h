#pragma once
#include <string>

// Looks through the running processes for one whose executable's base name equals baseName, or
// whose full path contains pathPart (both compared in lower case; an empty text is not looked for).
// A base-name match ends the search; path matches go on to further processes. With terminate set,
// every matching process is ended. 1 when any process matched, else 0.
int FindProcess(const std::wstring& pathPart, const std::wstring& baseName, bool terminate);
