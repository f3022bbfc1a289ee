#include "net/Encoders.h"

#include <windows.h>

#include "net/CodePages.h"
#include "net/Md5.h"
#include "net/PercentCoding.h"
#include "net/Utf8Codec.h"

namespace {

// The digest's input uses the system's own default character for unmapped text, not "_": this
// keeps it equal to what the platform computes from the same text.
std::string WideToAnsiSystemDefault(std::wstring_view text) {
    if (text.empty()) return {};
    int length = static_cast<int>(text.size());
    int size = WideCharToMultiByte(CP_ACP, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return {};
    std::string bytes(static_cast<size_t>(size), '\0');
    size = WideCharToMultiByte(CP_ACP, 0, text.data(), length, bytes.data(), size, nullptr, nullptr);
    if (size <= 0) return {};
    bytes.resize(static_cast<size_t>(size));
    return bytes;
}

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
    if (!DecodeUtf8Units(bytes.data(), bytes.size(), decoded)) return {};
    return decoded;
}
