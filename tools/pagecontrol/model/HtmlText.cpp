/*
 * String helpers for the tokenizer and the layout. They fold case for ASCII letters only, encode
 * and detect UTF-16 surrogate pairs, and collapse HTML white space.
 */
#include "HtmlText.h"

namespace pagemodel {

bool EqualsIgnoringAsciiCase(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    }
    return true;
}

std::wstring AsciiLowerCase(std::wstring_view text) {
    std::wstring lower(text);
    for (wchar_t& c : lower) c = AsciiLower(c);
    return lower;
}

void AppendCodePoint(std::wstring& out, char32_t codePoint) {
    if constexpr (sizeof(wchar_t) == 2) {
        // For U+1F600, v is 0xF600, so the pair is 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 =
        // 0xDE00. With a 32-bit wchar_t the code point is pushed whole.
        if (codePoint > 0xFFFF) {
            char32_t v = codePoint - 0x10000;
            out.push_back(static_cast<wchar_t>(0xD800 + (v >> 10)));
            out.push_back(static_cast<wchar_t>(0xDC00 + (v & 0x3FF)));
            return;
        }
    }
    out.push_back(static_cast<wchar_t>(codePoint));
}

std::wstring CollapseWhitespace(std::wstring_view text) {
    std::wstring out;
    bool space = false;
    for (wchar_t c : text) {
        if (IsHtmlSpace(c)) {
            // Leading white space sets nothing, and a trailing run is never flushed, so "  a   b "
            // becomes "a b".
            space = !out.empty();
            continue;
        }
        if (space) out.push_back(L' ');
        space = false;
        out.push_back(c);
    }
    return out;
}

std::size_t CharacterLength(std::wstring_view text) {
    if (text.size() >= 2 && IsHighSurrogate(text[0]) && text[1] >= 0xDC00 && text[1] <= 0xDFFF) return 2;
    return text.empty() ? 0 : 1;
}

}  // namespace pagemodel
