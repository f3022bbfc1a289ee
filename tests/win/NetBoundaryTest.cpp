/*
 * Checks the text conversions and URL splitting used where the program talks to the network: wide
 * text to UTF-8 and to the ANSI code page and back, and CrackUrl's split of an address into
 * scheme, host, port, path and extra. Empty, null, unparseable and overlong input each have a
 * fixed expected result.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <wininet.h>

#include "net/CodePages.h"
#include "net/CrackUrl.h"

namespace {

TEST(CodePages, ConversionsAtTheNetworkBoundary) {
    EXPECT_EQ(WideToUtf8(L"a\x4E2D"), "a\xE4\xB8\xAD");
    EXPECT_EQ(WideToUtf8(L""), "");
    // The test prefix runs with code page 1252: CJK has no mapping there.
    EXPECT_EQ(WideToAnsi(L"ab\x4E2D" L"c"), "ab_c");
    EXPECT_EQ(AnsiToWide("abc"), L"abc");
    EXPECT_EQ(AnsiToWide(nullptr), L"");
    EXPECT_EQ(AnsiToWide(""), L"");
}

TEST(CrackUrl, SplitsHostPortPathAndQuery) {
    UrlComponents parts;
    ASSERT_TRUE(CrackUrl(L"http://127.0.0.1:8080/count.do?sc=abc%2B", parts));
    EXPECT_EQ(parts.scheme, INTERNET_SCHEME_HTTP);
    EXPECT_EQ(parts.host, L"127.0.0.1");
    EXPECT_EQ(parts.port, 8080);
    EXPECT_EQ(parts.path, L"/count.do");
    EXPECT_EQ(parts.extra, L"?sc=abc%2B");

    ASSERT_TRUE(CrackUrl(L"https://www.kiv.example", parts));
    EXPECT_EQ(parts.scheme, INTERNET_SCHEME_HTTPS);
    // The address has no port, so the HTTPS default 443 is filled in, and the empty path reads
    // back as "/".
    EXPECT_EQ(parts.port, 443);
    EXPECT_EQ(parts.path, L"/");
    EXPECT_EQ(parts.extra, L"");

    ASSERT_TRUE(CrackUrl(L"ftp://files.kiv.example/a.exe", parts));
    EXPECT_EQ(parts.scheme, INTERNET_SCHEME_FTP);

    EXPECT_FALSE(CrackUrl(L"", parts));
    EXPECT_FALSE(CrackUrl(L"not a url", parts));
    EXPECT_FALSE(CrackUrl(L"http://h/" + std::wstring(1200, L'p'), parts)) << "a part beyond 1000 characters";
}

} // namespace
