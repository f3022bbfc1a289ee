#include "game/PluginFiles.h"

#include <string>

#include "framework/Handles.h"
#include "net/ZipArchive.h"

namespace {

bool FileExists(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The resource's bytes, or an empty view when the module has none.
struct ResourceBytes {
    const void* data = nullptr;
    DWORD size = 0;
};
ResourceBytes PluginResource(HMODULE module) {
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(kPluginResourceId), L"PLUGIN");
    if (!found) return {};
    HGLOBAL loaded = LoadResource(module, found);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    return data ? ResourceBytes{data, SizeofResource(module, found)} : ResourceBytes{};
}

// Creates the archive file anew and exclusively; an old one is removed first (attributes and all).
ScopedFile CreateArchiveFile(const std::wstring& path) {
    if (FileExists(path)) {
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path.c_str());
    }
    return ScopedFile(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY,
                                  nullptr));
}

bool WriteAll(HANDLE file, const void* data, DWORD size) {
    DWORD written = 0;
    return WriteFile(file, data, size, &written, nullptr) && written == size;
}

} // namespace

bool PluginFilesPresent(const std::wstring& programFolder) {
    for (const wchar_t* name : kPluginFiles) {
        if (!FileExists(programFolder + name)) return false;
    }
    return true;
}

bool EnsurePluginFiles(const std::wstring& programFolder, HMODULE module) {
    if (programFolder.empty()) return false;
    if (PluginFilesPresent(programFolder)) return true;
    ResourceBytes archive = PluginResource(module ? module : GetModuleHandleW(nullptr));
    if (!archive.data || archive.size == 0) return false;

    // A leftover "main.zip" that cannot be replaced (another process holds it) must not keep the
    // plug-in away: the archive then takes a name of its own.
    std::wstring path = programFolder + kPluginArchiveName;
    ScopedFile file = CreateArchiveFile(path);
    for (unsigned attempt = 1; !file && attempt <= 9; ++attempt) {
        path = programFolder + L"main" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(attempt) +
               L".zip";
        file = CreateArchiveFile(path);
    }
    if (!file) return false;
    const bool written = WriteAll(file.Get(), archive.data, archive.size);
    file.Reset();
    if (written) ExtractArchive(programFolder, path);
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(path.c_str());
    return PluginFilesPresent(programFolder);
}
