#pragma once
// Digest and URL escapes of wide text at the network boundary.
#include <string>
#include <string_view>

// MD5 of the text in the ANSI code page (up to its first NUL), as 32 lower-case hexadecimal digits.
std::wstring Md5Hex(std::wstring_view text);
// The text's UTF-8 bytes percent-encoded (see PercentEncodeBytes).
std::wstring UrlEncode(std::wstring_view text);
// The text in the ANSI code page, percent-decoded, then decoded as UTF-8 with the own codec. Empty
// when the decoded bytes are not UTF-8.
std::wstring UrlDecode(std::wstring_view text);
