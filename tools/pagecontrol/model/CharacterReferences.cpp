/*
 * Decodes character references while appending text. AppendDecoded copies the runs between '&'s
 * and hands each '&' to DecodeNumeric or DecodeNamed. Each of these appends the decoded character
 * and returns how many units it consumed. When it returns 0, the '&' is copied as written and
 * scanning resumes after it. Numeric values that are out of range, zero or surrogates become
 * U+FFFD, and values from 0x80 to 0x9F go through the replacement table.
 */
#include "CharacterReferences.h"

#include "HtmlText.h"

namespace pagemodel {
namespace {

struct NamedReference {
    std::wstring_view name;
    char32_t codePoint;
    bool legacy;  // also recognised without the ';'
};

// Names match case-sensitively as a prefix of the text after '&'. Because the longest match wins,
// the order of entries does not matter.
constexpr NamedReference kNamed[] = {
    {L"amp", U'&', true},       {L"lt", U'<', true},        {L"gt", U'>', true},
    {L"quot", U'"', true},      {L"apos", U'\'', false},    {L"nbsp", 0xA0, true},
    {L"copy", 0xA9, true},      {L"reg", 0xAE, true},       {L"trade", 0x2122, false},
    {L"hellip", 0x2026, false}, {L"mdash", 0x2014, false},  {L"ndash", 0x2013, false},
    {L"middot", 0xB7, true},    {L"laquo", 0xAB, true},     {L"raquo", 0xBB, true},
    {L"lsquo", 0x2018, false},  {L"rsquo", 0x2019, false},  {L"ldquo", 0x201C, false},
    {L"rdquo", 0x201D, false},  {L"bull", 0x2022, false},   {L"times", 0xD7, true},
    {L"divide", 0xF7, true},    {L"yen", 0xA5, true},       {L"euro", 0x20AC, false},
    {L"deg", 0xB0, true},       {L"plusmn", 0xB1, true},    {L"sect", 0xA7, true},
    {L"para", 0xB6, true},      {L"cent", 0xA2, true},      {L"pound", 0xA3, true},
    {L"emsp", 0x2003, false},   {L"ensp", 0x2002, false},   {L"thinsp", 0x2009, false},
};

// Windows-1252 meanings of the references &#128; to &#159;, as browsers decode them.
constexpr char16_t kC1Replacements[32] = {
    0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178,
};

constexpr char32_t kReplacement = 0xFFFD;

bool IsAsciiAlnum(wchar_t c) { return IsAsciiAlpha(c) || IsAsciiDigit(c); }

int HexValue(wchar_t c) {
    if (IsAsciiDigit(c)) return c - L'0';
    wchar_t lower = AsciiLower(c);
    if (lower >= L'a' && lower <= L'f') return lower - L'a' + 10;
    return -1;
}

// Decodes "&#..." at raw[0]; returns the units consumed, 0 when no digits follow.
std::size_t DecodeNumeric(std::wstring_view raw, std::wstring& out) {
    // Index 2 skips the "&#" that the caller has already checked.
    std::size_t i = 2;
    bool hex = i < raw.size() && (raw[i] == L'x' || raw[i] == L'X');
    if (hex) ++i;
    std::size_t digitsStart = i;
    char32_t value = 0;
    bool tooLarge = false;
    for (; i < raw.size(); ++i) {
        int digit = hex ? HexValue(raw[i]) : (IsAsciiDigit(raw[i]) ? raw[i] - L'0' : -1);
        if (digit < 0) break;
        // Keep counting digits but stop growing the value: &#99999999999; must not wrap around.
        if (!tooLarge) {
            value = value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
            tooLarge = value > 0x10FFFF;
        }
    }
    // "&#;" or "&#x" with no digits consumes nothing, so the caller keeps the '&' and the rest is
    // copied as plain text.
    if (i == digitsStart) return 0;
    // The ';' is optional and consumed only when present.
    if (i < raw.size() && raw[i] == L';') ++i;
    if (tooLarge || value == 0 || (value >= 0xD800 && value <= 0xDFFF)) {
        value = kReplacement;
    } else if (value >= 0x80 && value <= 0x9F) {
        // The table is indexed by value - 0x80, so &#128; takes entry 0 and &#159; takes entry 31.
        value = kC1Replacements[value - 0x80];
    }
    AppendCodePoint(out, value);
    return i;
}

// Decodes "&name..." at raw[0]; returns the units consumed, 0 when no reference is recognised.
std::size_t DecodeNamed(std::wstring_view raw, bool inAttribute, std::wstring& out) {
    const NamedReference* best = nullptr;
    bool bestWithSemicolon = false;
    for (const NamedReference& ref : kNamed) {
        // substr clamps at the end of raw, so a name longer than the remaining text simply fails
        // to match.
        if (raw.substr(1, ref.name.size()) != ref.name) continue;
        std::size_t end = 1 + ref.name.size();
        bool semicolon = end < raw.size() && raw[end] == L';';
        if (!semicolon) {
            if (!ref.legacy) continue;
            // In an attribute, a legacy name followed by a letter, digit or '=' is kept as
            // written, so "&copy=2" in a query string survives.
            if (inAttribute && end < raw.size() && (IsAsciiAlnum(raw[end]) || raw[end] == L'=')) continue;
        }
        if (!best || ref.name.size() > best->name.size()) {
            best = &ref;
            bestWithSemicolon = semicolon;
        }
    }
    if (!best) return 0;
    AppendCodePoint(out, best->codePoint);
    // The units consumed are the '&', the name and the ';' if present, so "&amp;" gives 5 and a
    // legacy "&lt" gives 3.
    return 1 + best->name.size() + (bestWithSemicolon ? 1 : 0);
}

}  // namespace

void AppendDecoded(std::wstring& out, std::wstring_view raw, bool inAttribute) {
    // The raw size serves only as an estimate of the space the decoded text needs.
    out.reserve(out.size() + raw.size());
    std::size_t i = 0;
    while (i < raw.size()) {
        std::size_t amp = raw.find(L'&', i);
        if (amp == std::wstring_view::npos) {
            out.append(raw.substr(i));
            return;
        }
        out.append(raw.substr(i, amp - i));
        std::wstring_view rest = raw.substr(amp);
        // A lone '&' at the end of raw goes to DecodeNamed, which matches nothing and leaves it as
        // a literal '&'.
        std::size_t used = rest.size() > 1 && rest[1] == L'#' ? DecodeNumeric(rest, out)
                                                               : DecodeNamed(rest, inAttribute, out);
        if (used == 0) {
            out.push_back(L'&');
            used = 1;
        }
        i = amp + used;
    }
}

}  // namespace pagemodel
