// The stand-in page control's pure rules: links resolved against the page, character sets, script
// addresses.
#include <gtest/gtest.h>

#include "tools/pagecontrol/NavigationRules.h"

using namespace pagecontrol;

TEST(PageControlRulesTest, LinksResolveAgainstThePageAddress) {
    const std::wstring base = L"http://127.0.0.1:8080/game/s/mrvn/index.html?uid=1#top";
    // Dot segments are removed, and ".." past the root stops at the root. A query-only reference
    // keeps the path and drops the fragment, a fragment-only reference keeps the query, and an
    // empty reference drops just the fragment. A reference starting with "//" takes the base's
    // scheme. Surrounding spaces are trimmed, and references with their own scheme, javascript:
    // included, pass through unchanged.
    struct Case {
        const wchar_t* reference;
        const wchar_t* expected;
    } cases[] = {
        {L"/game/play/?server=3&client=1", L"http://127.0.0.1:8080/game/play/?server=3&client=1"},
        {L"news.html", L"http://127.0.0.1:8080/game/s/mrvn/news.html"},
        {L"../jihuo/?game=mrvn", L"http://127.0.0.1:8080/game/s/jihuo/?game=mrvn"},
        {L"../../../../x", L"http://127.0.0.1:8080/x"},
        {L"./a/./b", L"http://127.0.0.1:8080/game/s/mrvn/a/b"},
        {L"?server=2", L"http://127.0.0.1:8080/game/s/mrvn/index.html?server=2"},
        {L"#news", L"http://127.0.0.1:8080/game/s/mrvn/index.html?uid=1#news"},
        {L"", L"http://127.0.0.1:8080/game/s/mrvn/index.html?uid=1"},
        {L"//other.example/p", L"http://other.example/p"},
        {L"  /spaced  ", L"http://127.0.0.1:8080/spaced"},
        {L"https://secure.example/a", L"https://secure.example/a"},
        {L"javascript:void(0);", L"javascript:void(0);"},
        {L"client://loadgame http://x/", L"client://loadgame http://x/"},
    };
    for (const Case& c : cases) EXPECT_EQ(ResolveUrl(base, c.reference), c.expected) << c.reference;
    EXPECT_EQ(ResolveUrl(L"http://h", L"a"), L"http://h/a");   // a base without a path
    EXPECT_EQ(ResolveUrl(L"about:blank", L"/a"), L"/a");       // nothing to resolve against
}

TEST(PageControlRulesTest, AddressPartsForLocation) {
    // The scheme is lowercased, the host keeps its port, and pathAndQuery leaves out the fragment.
    UrlParts parts = SplitUrl(L"HTTP://127.0.0.1:81/a/b?c=d#e");
    EXPECT_EQ(parts.scheme, L"http");
    EXPECT_EQ(parts.host, L"127.0.0.1:81");
    EXPECT_EQ(parts.pathAndQuery, L"/a/b?c=d");
    EXPECT_EQ(SplitUrl(L"no scheme").scheme, L"");
}

TEST(PageControlRulesTest, CharacterSetsAndTheirCodePages) {
    struct Case {
        // The charset is lowercased with its quotes removed. The three GB names map to code page
        // 936 and iso-8859-1 to 1252. An unknown or missing charset falls back to 65001.
        const char* contentType;
        const char* charset;
        unsigned codePage;
    } cases[] = {
        {"text/html; charset=utf-8", "utf-8", 65001},
        {"text/html; Charset=\"GBK\"", "gbk", 936},
        {"text/html;charset=gb2312; x=y", "gb2312", 936},
        {"text/html; charset=GB18030", "gb18030", 936},
        {"text/html; charset=iso-8859-1", "iso-8859-1", 1252},
        {"text/html; charset=klingon", "klingon", 65001},
        {"text/html", "", 65001},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CharsetOfContentType(c.contentType), c.charset) << c.contentType;
        EXPECT_EQ(CodePageForCharset(CharsetOfContentType(c.contentType)), c.codePage) << c.contentType;
    }
}

TEST(PageControlRulesTest, ScriptAddresses) {
    std::wstring script;
    // The prefix matches in any case but only at the start, and the script is the text after the
    // colon. The output pointer may be left out.
    EXPECT_TRUE(IsScriptUrl(L"JavaScript:openGame('1')", &script));
    EXPECT_EQ(script, L"openGame('1')");
    EXPECT_TRUE(IsScriptUrl(L"javascript:", &script));
    EXPECT_EQ(script, L"");
    EXPECT_FALSE(IsScriptUrl(L"http://javascript:/"));
    EXPECT_FALSE(IsScriptUrl(L"javascrip"));
}
