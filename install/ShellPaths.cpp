/*
 * Thin wrappers over Windows path and folder calls that turn every failure into an empty text or
 * false.
 */
#include "install/ShellPaths.h"

#include <windows.h>
#include <shlobj.h>

#include <vector>

#include "framework/Handles.h"
#include "install/PathText.h"

std::wstring ModulePath() {
    // Grow the buffer instead of cutting a long path: a cut path would name another file.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return {};
        // A full buffer means the path may have been cut: from 260 characters the buffer doubles
        // to 520, 1040 and so on, giving up with an empty text at 32768.
        if (length < buffer.size()) return std::wstring(buffer.data(), length);
        if (buffer.size() >= 32768) return {};
        buffer.resize(buffer.size() * 2);
    }
}

std::wstring ProgramFolder() {
    return FolderOfPath(ModulePath());
}

bool PathExists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring SpecialFolderPath(int csidl) {
    PIDLIST_ABSOLUTE items = nullptr;
    // The item list belongs to the caller and is freed with CoTaskMemFree once the path is read.
    if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, &items)) || !items) return {};
    wchar_t buffer[MAX_PATH] = {};
    BOOL found = SHGetPathFromIDListW(items, buffer);
    CoTaskMemFree(items);
    return found ? std::wstring(buffer) : std::wstring();
}

bool FolderProbe(const std::wstring& folder) {
    std::wstring pattern = WithTrailingBackslash(folder) + L"*.*";
    WIN32_FIND_DATAW entry;
    ScopedFind search(FindFirstFileW(pattern.c_str(), &entry));
    if (!search) return false;
    return (entry.dwFileAttributes & (FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_DIRECTORY)) != 0;
}

bool CreateFolderPath(const std::wstring& path) {
    std::vector<std::wstring> prefixes = FolderPrefixes(path);
    if (prefixes.empty()) return false;
    // CreateDirectoryW failures are ignored, since levels that already exist fail; an empty path
    // gives no prefixes and so false.
    for (const std::wstring& prefix : prefixes) CreateDirectoryW(prefix.c_str(), nullptr);
    // Success is the folder being there, whether this call made its last level or found it.
    DWORD attributes = GetFileAttributesW(prefixes.back().c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}
