/*
 * Copies a resource embedded in the running executable, byte for byte, into a file.
 */
#include "install/ResourceFile.h"

#include <windows.h>

#include "framework/Handles.h"

int WriteResourceToFile(const wchar_t* type, int id, const std::wstring& path) {
    // A null module means the running executable's own resources.
    HRSRC resource = FindResourceW(nullptr, MAKEINTRESOURCEW(id), type);
    if (!resource) return 0;
    DWORD size = SizeofResource(nullptr, resource);
    HGLOBAL loaded = LoadResource(nullptr, resource);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) return 0;

    ScopedFile file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_TEMPORARY, nullptr));
    if (!file) return 0;
    DWORD written = 0;
    bool complete = WriteFile(file.Get(), bytes, size, &written, nullptr) && written == size;
    // The handle is closed before a partial file is deleted, because the file was opened with no
    // sharing.
    file.Reset();
    if (!complete) {
        DeleteFileW(path.c_str());
        return 0;
    }
    return 1;
}

int WriteUninstallerFile(const std::wstring& path) {
    // The two helpers differ only in the resource type and id they pass.
    return WriteResourceToFile(L"unists", 136, path);
}

int WritePluginArchiveFile(const std::wstring& path) {
    return WriteResourceToFile(L"PLUGIN", 159, path);
}
