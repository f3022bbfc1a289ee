/*
 * Pins down the encoders used in network requests: Md5Hex over text first converted to the ANSI
 * code page, UrlEncode and UrlDecode through UTF-8, and the wide-text UTF-8 codec, including what
 * each yields on empty, malformed or cut-short input.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "net/Encoders.h"
#include "net/Md5.h"
#include "net/Utf8Codec.h"

namespace {

// Widens ASCII one byte per unit, so a narrow hex digest can be compared with Md5Hex's wide
// result.
std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

TEST(NetEncoders, Md5HexOfAnsiText) {
    EXPECT_EQ(Md5Hex(L"abc"), L"900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Md5Hex(L""), L"d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Md5Hex(std::wstring(L"abc\0def", 7)), L"900150983cd24fb0d6963f7d28e17f72"); // stops at the NUL
    // The test prefix's code page 1252 has "\xE9" but no CJK: that becomes the system's "?".
    EXPECT_EQ(Md5Hex(L"caf\xE9"), Wide(Md5HexOfBytes("caf\xE9")));
    EXPECT_EQ(Md5Hex(L"a\x4E2D"), Wide(Md5HexOfBytes("a?")));
}

TEST(NetEncoders, UrlEncodeGoesThroughUtf8) {
    EXPECT_EQ(UrlEncode(L" +/=~"), L"%20%2B%2F%3D%7E");
    EXPECT_EQ(UrlEncode(L"-._*@aZ09"), L"-._*@aZ09");
    EXPECT_EQ(UrlEncode(L"\x4E2D\xE9"), L"%E4%B8%AD%C3%A9");
    EXPECT_EQ(UrlEncode(L""), L"");
}

TEST(NetEncoders, UrlDecodeRules) {
    struct Case {
        const wchar_t* text;
        const wchar_t* decoded;
    } cases[] = {
        {L"%E4%B8%AD", L"\x4E2D"},
        {L"%e4%b8%ad", L"\x4E2D"},
        {L"a+b%20c", L"a+b c"},
        {L"100%", L"100%"},
        {L"%4", L"%4"},
        {L"%zz", L"%zz"},
        {L"%FF", L""},            // not UTF-8: nothing
        {L"%E4%B8", L""},         // cut short at the end: what came before it
        {L"x%E4%B8", L"x"},
    };
    // '+' stays a plus, a '%' without two hex digits passes through as written, and invalid or
    // cut-short UTF-8 leaves only the text decoded before it.
    for (const Case& c : cases) EXPECT_EQ(UrlDecode(c.text), c.decoded) << c.text;
    // The second text is a surrogate pair, so a character outside the basic plane must survive the
    // UTF-8 round trip.
    for (const wchar_t* text : {L"key=\x4E2D\x6587 & more/~", L"\xD83D\xDE00"})
        EXPECT_EQ(UrlDecode(UrlEncode(text)), text);
}

TEST(NetEncoders, OwnCodecOverWideText) {
    std::string bytes;
    ASSERT_TRUE(EncodeUtf8Units(std::wstring_view(L"a\x4E2D"), bytes));
    EXPECT_EQ(bytes, "a\xE4\xB8\xAD");
    std::wstring text;
    ASSERT_TRUE(DecodeUtf8Units("\xF0\x9F\x98\x80", 4, text));
    EXPECT_EQ(text, L"\xD83D\xDE00");
    // A lone continuation byte is rejected.
    EXPECT_FALSE(DecodeUtf8Units("\x80", 1, text));
}

} // namespace
