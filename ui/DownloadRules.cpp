/*
 * Checks a file name that a page chose before it becomes a program in the client's folder, and
 * turns an announced version into plain decimal text. A name passes only if every character is
 * allowed, it holds no "..", it does not end in a dot or space, and it is neither a device name
 * nor one of the client's own programs. Names are compared with ASCII-only case folding.
 */
#include "ui/DownloadRules.h"

#include "web/PageBridgeRules.h"

namespace {

// Only a to z are folded, so a non-ASCII letter must match exactly: "con" equals "CON", but an
// accented letter never equals its unaccented form.
wchar_t AsciiUpper(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

bool EqualsIgnoringCase(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    }
    return true;
}

bool IsForbiddenCharacter(wchar_t c) {
    if (c < 0x20 || c == 0x7F) return true;
    return std::wstring_view(L"\\/:*?\"<>|").find(c) != std::wstring_view::npos;
}

// Windows maps these names to devices whatever extension follows, and ignores trailing spaces.
bool IsReservedDeviceName(std::wstring_view name) {
    // The stem runs up to the first dot, and the trailing spaces before that dot are dropped: "nul
    // .exe" gives "nul " and then "nul", which is refused.
    std::wstring_view stem = name.substr(0, name.find(L'.'));
    while (!stem.empty() && stem.back() == L' ') stem.remove_suffix(1);
    for (std::wstring_view device : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"}) {
        if (EqualsIgnoringCase(stem, device)) return true;
    }
    // COM1 to COM9 and LPT1 to LPT9 are refused; "COM0" and "COM10" fail the length or digit test
    // and pass.
    if (stem.size() == 4 && stem[3] >= L'1' && stem[3] <= L'9') {
        std::wstring_view prefix = stem.substr(0, 3);
        if (EqualsIgnoringCase(prefix, L"COM") || EqualsIgnoringCase(prefix, L"LPT")) return true;
    }
    return false;
}

// The client's own programs in its folder: the installed client, the self-update, the uninstaller.
bool IsOwnProgramName(std::wstring_view name) {
    for (std::wstring_view own : {L"mrvnscmdone", L"update", L"unists"}) {
        if (EqualsIgnoringCase(name, own)) return true;
    }
    return false;
}

} // namespace

bool IsAllowedDownloadName(std::wstring_view name) {
    if (name.empty() || name.size() > kMaxDownloadNameLength) return false;
    for (wchar_t c : name) {
        if (IsForbiddenCharacter(c)) return false;
    }
    // Refused anywhere in the name, so "a..b" fails as well as "..".
    if (name.find(L"..") != std::wstring_view::npos) return false;
    if (name.back() == L'.' || name.back() == L' ') return false;
    return !IsReservedDeviceName(name) && !IsOwnProgramName(name);
}

std::wstring UpdateVersionText(std::wstring_view version) {
    return std::to_wstring(DecimalValue(version));
}
