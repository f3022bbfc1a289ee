#include "install/FileTreeSearch.h"

#include <windows.h>

#include "framework/Handles.h"
#include "install/PathText.h"

namespace {

constexpr int kFound = 0;
constexpr int kNotFound = 1;

bool IsDotEntry(const wchar_t* name) {
    return (name[0] == L'.' && name[1] == 0) || (name[0] == L'.' && name[1] == L'.' && name[2] == 0);
}

// pattern is either a folder path (its own entry is found first) or folder + "\*.*".
int SearchPattern(const std::wstring& pattern, const std::wstring& wantedPath) {
    std::wstring folder = FolderOfPath(pattern);
    WIN32_FIND_DATAW entry;
    ScopedFind search(FindFirstFileW(pattern.c_str(), &entry));
    if (!search) return kNotFound;
    do {
        if (IsDotEntry(entry.cFileName)) continue;
        std::wstring fullPath = folder + entry.cFileName;
        // Links and junctions are not followed: one that points upwards would never end.
        bool isFolder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                        !(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
        if (isFolder && SearchPattern(fullPath + L"\\*.*", wantedPath) == kFound) return kFound;
        if (fullPath == wantedPath) return kFound;
    } while (FindNextFileW(search.Get(), &entry));
    return kNotFound;
}

} // namespace

int FindFileInTree(const std::wstring& folder, const std::wstring& wantedPath) {
    std::wstring start = folder;
    // FindFirstFileW finds nothing for a path that ends in a backslash.
    while (start.size() > 1 && start.back() == L'\\') start.pop_back();
    return SearchPattern(start, wantedPath);
}
