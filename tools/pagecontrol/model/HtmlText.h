#pragma once
// Character helpers shared by the parser, the text queries and the layout. Nothing here assumes
// the width of wchar_t: code points above U+FFFF become surrogate pairs where it is 16 bits.
#include <string>
#include <string_view>

namespace pagemodel {

// The white space that HTML collapses (not U+00A0, which is kept as a visible space).
constexpr bool IsHtmlSpace(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == L'\f';
}
constexpr bool IsAsciiAlpha(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }
constexpr bool IsAsciiDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
constexpr wchar_t AsciiLower(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + 32) : c; }
constexpr bool IsHighSurrogate(wchar_t c) { return sizeof(wchar_t) == 2 && c >= 0xD800 && c <= 0xDBFF; }

bool EqualsIgnoringAsciiCase(std::wstring_view a, std::wstring_view b);
std::wstring AsciiLowerCase(std::wstring_view text);
// Appends one code point: a surrogate pair when wchar_t is 16 bits and the code point needs two.
void AppendCodePoint(std::wstring& out, char32_t codePoint);
// White space runs become one space; none at either end.
std::wstring CollapseWhitespace(std::wstring_view text);
// The number of units of the character that starts at text[0] (2 for a surrogate pair).
std::size_t CharacterLength(std::wstring_view text);

}  // namespace pagemodel
