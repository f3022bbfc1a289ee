#include "game/CacheRules.h"

namespace {

wchar_t Lower(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

bool EqualsIgnoringCase(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

} // namespace

CacheEntryAction CacheEntryActionFor(std::wstring_view name, uint32_t attributes, bool deleteDesktopIni) {
    if (name.empty() || name == L"." || name == L"..") return CacheEntryAction::Skip;
    if (!deleteDesktopIni && EqualsIgnoringCase(name, L"desktop.ini")) return CacheEntryAction::Skip;
    const bool folder = (attributes & kAttributeDirectory) != 0;
    // A link is never followed: emptying through it would reach whatever it points at.
    if (attributes & kAttributeReparsePoint) {
        return folder ? CacheEntryAction::RemoveLinkFolder : CacheEntryAction::DeleteLinkFile;
    }
    return folder ? CacheEntryAction::EmptyAndRemove : CacheEntryAction::DeleteFile;
}

bool IsUnsafeFolderToEmpty(std::wstring_view path) {
    while (!path.empty() && IsSeparator(path.back())) {
        // "\\" alone, or a drive's "C:\": nothing of a folder remains once the separator goes.
        path.remove_suffix(1);
    }
    if (path.size() < 3) return true; // "", "C:", "\\" and relative stubs
    // Extended-length prefix "\\?\" names the same places.
    if (path.substr(0, 4) == L"\\\\?\\") path.remove_prefix(4);
    if (path.size() >= 2 && IsLetter(path[0]) && path[1] == L':') {
        if (path.size() == 2) return true;
        if (!IsSeparator(path[2])) return true; // "C:folder" is relative to the drive's current folder
    } else if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        // A share: at least \\server\share\folder.
        size_t separators = 0;
        for (size_t i = 2; i < path.size(); ++i) separators += IsSeparator(path[i]);
        if (separators < 2) return true;
    } else {
        return true; // relative
    }
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        if (path[i] == L'.' && path[i + 1] == L'.' && (i == 0 || IsSeparator(path[i - 1])) &&
            (i + 2 == path.size() || IsSeparator(path[i + 2]))) {
            return true;
        }
    }
    return false;
}
