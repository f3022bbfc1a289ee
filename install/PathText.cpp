/*
 * Text-only path helpers shared by the shell routines; none of them touches the file system.
 */
#include "install/PathText.h"

std::wstring FolderOfPath(std::wstring_view path) {
    size_t slash = path.rfind(L'\\');
    if (slash == std::wstring_view::npos) return {};
    return std::wstring(path.substr(0, slash + 1));
}

std::wstring WithTrailingBackslash(std::wstring_view path) {
    std::wstring result(path);
    // The empty path becomes "\" alone.
    if (result.empty() || result.back() != L'\\') result += L'\\';
    return result;
}

std::vector<std::wstring> FolderPrefixes(std::wstring_view path) {
    std::wstring full = WithTrailingBackslash(path);
    std::vector<std::wstring> prefixes;
    for (size_t i = 0; i < full.size(); ++i) {
        if (full[i] != L'\\') continue;
        // A backslash at index 0 or right after another one marks an empty part: "\a\\b" gives
        // "\a" and "\a\\b" only.
        if (i == 0 || full[i - 1] == L'\\') continue;
        prefixes.push_back(full.substr(0, i));
    }
    return prefixes;
}

bool IsAllDigits(std::wstring_view text) {
    for (wchar_t c : text) {
        // Only the ASCII digits count, compared by code value.
        if (c < L'0' || c > L'9') return false;
    }
    return true;
}
