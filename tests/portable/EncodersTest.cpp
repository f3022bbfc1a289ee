#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "net/Base64.h"
#include "net/Md5.h"
#include "net/PercentCoding.h"
#include "net/Utf8Codec.h"

namespace {

TEST(Md5, Rfc1321TestSuite) {
    struct Case {
        const char* input;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases) EXPECT_EQ(Md5HexOfBytes(c.input), c.digest) << c.input;
}

TEST(Md5, PiecesAcrossBlockBoundariesGiveTheSameDigest) {
    // Lengths around the 56-byte padding limit and the 64-byte block, fed whole and in uneven pieces.
    std::string text;
    for (int i = 0; i < 300; ++i) text.push_back(static_cast<char>(i * 7 + 3));
    for (size_t length : {55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 128u, 300u}) {
        std::string part = text.substr(0, length);
        auto whole = Md5Digest(part.data(), part.size());
        for (size_t piece : {1u, 3u, 63u, 64u, 65u}) {
            CMd5 md5;
            for (size_t at = 0; at < part.size(); at += piece) md5.Update(part.data() + at, std::min(piece, part.size() - at));
            EXPECT_EQ(md5.Final(), whole) << length << " in pieces of " << piece;
        }
    }
    // A million "a": the long-message check of the reference implementations.
    CMd5 md5;
    std::string block(1000, 'a');
    for (int i = 0; i < 1000; ++i) md5.Update(block.data(), block.size());
    std::string hex;
    for (uint8_t byte : md5.Final()) hex += "0123456789abcdef"[byte >> 4], hex += "0123456789abcdef"[byte & 15];
    EXPECT_EQ(hex, "7707d6ae4e027c70eea2a935c2296f21");
}

TEST(Base64, Rfc4648Vectors) {
    Base64Buffers buffers;
    const char* cases[][2] = {{"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
                              {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (auto& c : cases) EXPECT_STREQ(Base64Encode(buffers, c[0], std::strlen(c[0])), c[1]) << c[0];
    EXPECT_STREQ(Base64Encode(buffers, "\xFB\xFF\xBF", 3), "+/+/"); // the two last alphabet letters
    EXPECT_STREQ(Base64Encode(buffers, "", 0), "");
    EXPECT_EQ(Base64Encode(buffers, nullptr, 5), nullptr);
}

TEST(Base64, LengthZeroStopsAtTheFirstNulAndAMachineAddressEndsInOnePad) {
    Base64Buffers buffers;
    EXPECT_STREQ(Base64Encode(buffers, "foo\0bar", 0), "Zm9v");
    const char* address = "00-1A-2B-3C-4D-5E"; // 17 bytes: 17 % 3 == 2
    std::string text = Base64Encode(buffers, address, 0);
    EXPECT_EQ(text, "MDAtMUEtMkItM0MtNEQtNUU=");
}

TEST(Base64, BuffersGrowToTwiceTheInputAndNeverShrink) {
    Base64Buffers buffers;
    EXPECT_EQ(buffers.capacity, 512u);
    Base64Encode(buffers, "abc", 3);
    EXPECT_EQ(buffers.capacity, 512u);
    std::string big(1000, 'x');
    std::string encoded = Base64Encode(buffers, big.data(), big.size());
    EXPECT_EQ(buffers.capacity, 2000u);
    EXPECT_EQ(buffers.text.size(), 2000u);
    EXPECT_EQ(encoded.size(), 1336u);
    EXPECT_EQ(encoded.substr(0, 8), "eHh4eHh4");
    Base64Encode(buffers, "abc", 3);
    EXPECT_EQ(buffers.capacity, 2000u);

    // Buffers that a caller started tiny still get room for the padding and the NUL.
    Base64Buffers tiny(0);
    EXPECT_STREQ(Base64Encode(tiny, "f", 1), "Zg==");
    EXPECT_STREQ(Base64Encode(tiny, "foob", 4), "Zm9vYg==");
}

TEST(Base64, EncodesItsOwnPreviousResult) {
    Base64Buffers buffers;
    const char* first = Base64Encode(buffers, "foobar", 6);
    EXPECT_STREQ(Base64Encode(buffers, first, 0), "Wm05dlltRnk=");
}

TEST(PercentCoding, EncodeKeepsOnlyLettersDigitsAndFiveMarks) {
    EXPECT_EQ(PercentEncodeBytes(" +/=~"), "%20%2B%2F%3D%7E");
    EXPECT_EQ(PercentEncodeBytes("aZ09-._*@"), "aZ09-._*@");
    EXPECT_EQ(PercentEncodeBytes("\xE4\xB8\xAD\x01\xFF"), "%E4%B8%AD%01%FF");
    EXPECT_EQ(PercentEncodeBytes(std::string("a\0b", 3)), "a%00b");
}

TEST(PercentCoding, DecodeRules) {
    struct Case {
        const char* text;
        const char* bytes;
    } cases[] = {
        {"%E4%B8%AD", "\xE4\xB8\xAD"},
        {"%e4%b8%ad", "\xE4\xB8\xAD"},
        {"a+b", "a+b"},           // "+" is not a space here
        {"100%", "100%"},         // a "%" at the very end stays
        {"1%4", "1%4"},           // one character after it: both stay, nothing is read past the end
        {"%", "%"},
        {"%zz%41", "%zzA"},       // not two hex digits: the "%" stays and the text goes on
        {"%4g", "%4g"},
        {"%%41", "%A"},
        {"%2525", "%25"},         // decoded once only
    };
    for (const Case& c : cases) EXPECT_EQ(PercentDecodeBytes(c.text), c.bytes) << c.text;
    EXPECT_EQ(PercentDecodeBytes("%00"), std::string(1, '\0'));
}

TEST(Utf8Codec, EncodesEveryUnitOnItsOwn) {
    struct Case {
        std::u16string units;
        std::string bytes;
    } cases[] = {
        {u"", ""},
        {u"A\x7F", "A\x7F"},
        {u"\x80\x7FF", "\xC2\x80\xDF\xBF"},
        {u"\x800\x4E2D\xFFFF", "\xE0\xA0\x80\xE4\xB8\xAD\xEF\xBF\xBF"},
        // A surrogate pair is not joined: each half becomes three bytes.
        {u"\xD83D\xDE00", "\xED\xA0\xBD\xED\xB8\x80"},
        {std::u16string(1, u'\0'), std::string(1, '\0')},
    };
    for (const Case& c : cases) {
        std::string bytes;
        EXPECT_TRUE(EncodeUtf8Units(c.units.data(), c.units.size(), bytes));
        EXPECT_EQ(bytes, c.bytes);
        // The own decoder reads its own output back, lone surrogates included.
        std::u16string back;
        EXPECT_TRUE(DecodeUtf8Units(bytes.data(), bytes.size(), back));
        EXPECT_EQ(back, c.units);
    }
    std::string bytes = "kept";
    EXPECT_FALSE(EncodeUtf8Units(nullptr, 3, bytes));
}

TEST(Utf8Codec, DecodeRules) {
    struct Case {
        std::string bytes;
        bool ok;
        std::u16string units;
    } cases[] = {
        {"abc", true, u"abc"},
        {"\xE4\xB8\xAD", true, u"\x4E2D"},
        {"\xF0\x9F\x98\x80", true, u"\xD83D\xDE00"},     // beyond 0xFFFF: a surrogate pair
        {"\xF4\x8F\xBF\xBF", true, u"\xDBFF\xDFFF"},     // U+10FFFF, the last one
        {"a\xE4\xB8", true, u"a"},                       // cut short by the end: what came before
        {"a\xF0\x9F\x98", true, u"a"},
        {"a\xC3", true, u"a"},
        {"a\x80" "b", false, u""},                       // stray continuation byte
        {"\xBF", false, u""},
        {"\xF5\x80\x80\x80", false, u""},                // lead byte from 0xF5 up
        {"\xFF", false, u""},
        {"\xF4\x90\x80\x80", false, u""},                // after 0xF4 the second byte must be below 0x90
        {"\xE4\x41\xAD", false, u""},                    // bad continuation byte
        {"\xE4\xB8\xC0", false, u""},
        {"\xE4\x41", false, u""},                        // bad before the end: still a failure
        {std::string("a\0b", 3), true, std::u16string(u"a\0b", 3)},
    };
    for (const Case& c : cases) {
        std::u16string units;
        EXPECT_EQ(DecodeUtf8Units(c.bytes.data(), c.bytes.size(), units), c.ok) << testing::PrintToString(c.bytes);
        if (c.ok) EXPECT_EQ(units, c.units) << testing::PrintToString(c.bytes);
    }
    std::u16string units;
    EXPECT_FALSE(DecodeUtf8Units(nullptr, 0, units));
}

} // namespace
