/*
 * Thin wrappers over the Windows private-profile calls, plus ReadKey overloads that take a key's
 * name and read default from the ConfigKeys tables.
 */
#include "app/ProfileFile.h"

#include <windows.h>

#include <vector>

std::wstring ReadProfileText(const std::wstring& path, const wchar_t* section, const wchar_t* key,
                             const wchar_t* defaultValue, unsigned capacity) {
    // A zero capacity returns empty without reading the file.
    if (capacity == 0) return {};
    std::vector<wchar_t> buffer(capacity, L'\0');
    DWORD length = GetPrivateProfileStringW(section, key, defaultValue, buffer.data(), capacity, path.c_str());
    // The returned length excludes the terminator, so text longer than capacity minus one comes
    // back cut short.
    return std::wstring(buffer.data(), length);
}

int ReadProfileInt(const std::wstring& path, const wchar_t* section, const wchar_t* key, int defaultValue) {
    // The call returns UINT, and casting back to int restores negative defaults such as -1 for
    // "start".
    return static_cast<int>(GetPrivateProfileIntW(section, key, defaultValue, path.c_str()));
}

bool WriteProfileText(const std::wstring& path, const wchar_t* section, const wchar_t* key,
                      const std::wstring& value) {
    return WritePrivateProfileStringW(section, key, value.c_str(), path.c_str()) != FALSE;
}

bool WriteProfileInt(const std::wstring& path, const wchar_t* section, const wchar_t* key, int value) {
    return WriteProfileText(path, section, key, std::to_wstring(value));
}

std::wstring ReadKey(const std::wstring& path, const wchar_t* section, const TextKey& key, unsigned capacity) {
    return ReadProfileText(path, section, key.name, key.readDefault, capacity);
}

int ReadKey(const std::wstring& path, const wchar_t* section, const IntKey& key) {
    return ReadProfileInt(path, section, key.name, key.readDefault);
}
