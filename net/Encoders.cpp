/*
 * Chains the code-page, percent-coding, MD5 and UTF-8 helpers into operations on wide text.
 */
#include "net/Encoders.h"

#include <windows.h>

#include "net/CodePages.h"
#include "net/Md5.h"
#include "net/PercentCoding.h"
#include "net/Utf8Codec.h"

namespace {

// Widens each byte as it is, which is right only for ASCII text such as hex digits and percent
// escapes.
std::wstring AsciiToWide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

} // namespace

std::wstring Md5Hex(std::wstring_view text) {
    std::string bytes = WideToAnsiSystemDefault(text);
    bytes.resize(std::char_traits<char>::length(bytes.c_str())); // the count stops at the first NUL
    return AsciiToWide(Md5HexOfBytes(bytes));
}

std::wstring UrlEncode(std::wstring_view text) { return AsciiToWide(PercentEncodeBytes(WideToUtf8(text))); }

std::wstring UrlDecode(std::wstring_view text) {
    std::string bytes = PercentDecodeBytes(WideToAnsi(text));
    std::wstring decoded;
    // A failed decode discards any partial result.
    if (!DecodeUtf8Units(bytes.data(), bytes.size(), decoded)) return {};
    return decoded;
}
