/*
 * Reads and writes keys of the account section through the profile helpers. With an empty path,
 * every read returns its default and every write returns false before any helper is called.
 */
#include "ui/AccountFile.h"

#include "app/ConfigKeys.h"
#include "app/ProfileFile.h"

std::wstring CAccountFile::ReadText(const std::wstring& key) {
    if (path_.empty()) return {};
    return ReadProfileText(path_, datadat::kSection, key.c_str(), L"");
}

int CAccountFile::ReadInt(const std::wstring& key, int defaultValue) {
    if (path_.empty()) return defaultValue;
    return ReadProfileInt(path_, datadat::kSection, key.c_str(), defaultValue);
}

bool CAccountFile::WriteText(const std::wstring& key, const std::wstring& value) {
    if (path_.empty()) return false;
    return WriteProfileText(path_, datadat::kSection, key.c_str(), value);
}
