#pragma once
// Pure rules of the stand-in page control: resolving a link against the page's address, the code
// page of a declared character set, the script of a "javascript:" address. No Windows API.
#include <string>
#include <string_view>

namespace pagecontrol {

// The absolute address that reference names on a page at base ("http://host:port/path?query").
// Absolute references (with a scheme) and "javascript:" are returned as they are.
std::wstring ResolveUrl(std::wstring_view base, std::wstring_view reference);

// "http", "host:port" and the path with query of an absolute address (empty parts when absent).
struct UrlParts {
    std::wstring scheme;
    std::wstring host;
    std::wstring pathAndQuery;
};
UrlParts SplitUrl(std::wstring_view url);

// The Windows code page for a character-set name: 65001 for UTF-8 and unknown names, 936 for the
// simplified-Chinese family (gbk, gb2312, gb18030, cp936), 1252 for Latin-1 names.
unsigned CodePageForCharset(std::string_view charset);

// The "charset=" parameter of a Content-Type value, lower-case; empty when none.
std::string CharsetOfContentType(std::string_view contentType);

// True for "javascript:..." (any case); script receives what follows the colon.
bool IsScriptUrl(std::wstring_view url, std::wstring* script = nullptr);

}  // namespace pagecontrol
