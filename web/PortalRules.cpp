/*
 * Builds the portal page address and the greeting text, and makes the show-after-load and
 * page-request decisions for the portal pop-up. PortalAddress percent-encodes the ids through
 * AppendQueryValue, which turns each wide character into UTF-8 bytes and escapes them with
 * AppendEscapedByte. MayServePageRequest combines the host check and the web-address check from
 * PlatformHostRules.
 */
#include "web/PortalRules.h"

#include <cstdint>

#include "web/PlatformHostRules.h"

namespace {

constexpr wchar_t kPortalPath[] = L"/game/s/mrvn/";
constexpr wchar_t kIconRunMode[] = L"icon";
constexpr wchar_t kIconSuffix[] = L"&s1=sd";
constexpr wchar_t kWelcome[] = L"欢迎";

// This is the RFC 3986 unreserved set; these characters pass unescaped.
bool IsUnreserved(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'-' ||
           c == L'.' || c == L'_' || c == L'~';
}

void AppendEscapedByte(std::wstring& out, unsigned byte) {
    constexpr wchar_t kHex[] = L"0123456789ABCDEF";
    out += L'%';
    // Hex digits are upper case: the byte 0xE6 becomes "%E6".
    out += kHex[(byte >> 4) & 0xF];
    out += kHex[byte & 0xF];
}

// UTF-16 to UTF-8 percent escapes; a lone surrogate becomes U+FFFD.
void AppendQueryValue(std::wstring& out, std::wstring_view value) {
    for (size_t i = 0; i < value.size(); ++i) {
        wchar_t c = value[i];
        if (IsUnreserved(c)) {
            out += c;
            continue;
        }
        // A wchar_t is a UTF-16 unit on Windows and a whole code point elsewhere.
        uint32_t code = static_cast<uint32_t>(c);
        // 0 stands for "no next unit"; it lies outside the low-surrogate range, so a final high
        // surrogate becomes U+FFFD.
        uint32_t next = i + 1 < value.size() ? static_cast<uint32_t>(value[i + 1]) : 0;
        if (code >= 0xD800 && code <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
            // For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and the low
            // unit is consumed.
            code = 0x10000 + ((code - 0xD800) << 10) + (next - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD;
        } else if (code > 0x10FFFF) {
            code = 0xFFFD; // a 32-bit wchar_t outside Unicode
        }
        if (code < 0x80) {
            // An ASCII character outside the unreserved set, such as '&' or '=', becomes a single
            // escape ("%26", "%3D"), so an id cannot start a new parameter.
            AppendEscapedByte(out, code);
        } else if (code < 0x800) {
            // For example, U+00E9 gives 0xC3 and 0xA9, written as "%C3%A9".
            AppendEscapedByte(out, 0xC0 | (code >> 6));
            AppendEscapedByte(out, 0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            AppendEscapedByte(out, 0xE0 | (code >> 12));
            AppendEscapedByte(out, 0x80 | ((code >> 6) & 0x3F));
            AppendEscapedByte(out, 0x80 | (code & 0x3F));
        } else {
            // For example, U+1F600 gives "%F0%9F%98%80".
            AppendEscapedByte(out, 0xF0 | (code >> 18));
            AppendEscapedByte(out, 0x80 | ((code >> 12) & 0x3F));
            AppendEscapedByte(out, 0x80 | ((code >> 6) & 0x3F));
            AppendEscapedByte(out, 0x80 | (code & 0x3F));
        }
    }
}

} // namespace

std::wstring PortalAddress(std::wstring_view mainSite, std::wstring_view uid, std::wstring_view suid,
                           std::wstring_view runModeWord) {
    // mainSite is copied as given, without escaping.
    std::wstring address(mainSite);
    address += kPortalPath;
    address += L"?uid=";
    AppendQueryValue(address, uid);
    address += L"&suid=";
    AppendQueryValue(address, suid);
    // The match is exact and case-sensitive: "Icon" adds nothing.
    if (runModeWord == kIconRunMode) address += kIconSuffix;
    return address;
}

// The name is appended as given, with no separator and no trimming.
std::wstring WelcomeText(std::wstring_view userName) { return std::wstring(kWelcome) + std::wstring(userName); }

LoadedShow ShowAfterLoad(bool haveMainWindow, int showWebDlgOnLoad, bool mainVisible, bool mainMinimised) {
    // A zero flag decides on its own, so this rule never shows a pop-up whose flag has been
    // cleared.
    if (!haveMainWindow || showWebDlgOnLoad == 0) return LoadedShow::Nothing;
    // Shown over a hidden or minimised client it would stand alone on the desktop.
    if (!mainVisible || mainMinimised) return LoadedShow::WaitForMain;
    return LoadedShow::ShowNow;
}

bool MayServePageRequest(std::wstring_view currentAddress, const std::vector<std::wstring>& platformHosts,
                         const std::vector<std::wstring_view>& givenAddresses) {
    // The host check comes first. An empty current address fails Parse and so refuses every
    // request.
    if (!IsOnPlatformHost(currentAddress, platformHosts)) return false;
    for (std::wstring_view address : givenAddresses) {
        // An empty givenAddresses list passes on the host check alone.
        if (!IsWebAddress(address)) return false;
    }
    return true;
}
