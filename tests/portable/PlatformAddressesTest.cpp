/*
 * Checks the platform address helpers. Every built-in address must point at a host ending in the
 * reserved .example domain. A host override must swap only the part of a URL between the scheme
 * and the path or query. An override is accepted only as a bare host, or as a host with a port
 * from 1 to 65535.
 */
#include <gtest/gtest.h>

#include "app/PlatformAddresses.h"

namespace {

TEST(PlatformAddresses, DefaultsUseTheReservedExampleDomain) {
    for (PlatformAddress which : {PlatformAddress::MainSite, PlatformAddress::StatisticsServer,
                                  PlatformAddress::PaymentPage, PlatformAddress::CustomerServicePage,
                                  PlatformAddress::ForumPage, PlatformAddress::GameHomePage,
                                  PlatformAddress::AboutPage, PlatformAddress::CustomerServiceHost}) {
        // UrlHostPart keeps the port together with the name, as the h:1 case further down shows,
        // so the suffix check below only passes for these defaults because none of them names a
        // port.
        std::wstring host = UrlHostPart(DefaultPlatformAddress(which));
        // Asserting the length first stops the test before substr is asked to start before index
        // 0, which would wrap around and throw.
        ASSERT_GE(host.size(), 8u);
        EXPECT_EQ(host.substr(host.size() - 8), L".example");
    }
    // The payment page keeps its game query at the very end: the last 8 characters are the slash,
    // the query mark and the parameter.
    EXPECT_EQ(DefaultPlatformAddress(PlatformAddress::PaymentPage).substr(
                  DefaultPlatformAddress(PlatformAddress::PaymentPage).size() - 8), L"/?g=mrvn");
    EXPECT_NE(DefaultPlatformAddress(PlatformAddress::CustomerServicePage).find(L"/kefu/"), std::wstring_view::npos);
    EXPECT_EQ(std::wstring(kActivationGameCode).size(), 4u);
}

TEST(PlatformAddresses, ReplacesOnlyTheHost) {
    const struct {
        const wchar_t* url;
        const wchar_t* host;
        const wchar_t* expected;
    } cases[] = {
        {L"http://www.kiv.example", L"127.0.0.1:8080", L"http://127.0.0.1:8080"},
        {L"http://pay.kiv.example/?g=mrvn", L"localhost", L"http://localhost/?g=mrvn"},
        {L"http://www.kiv.example/kefu/", L"127.0.0.1:1", L"http://127.0.0.1:1/kefu/"},
        {L"http://old:99/a?b#c", L"new", L"http://new/a?b#c"},
        {L"http://host?q=1", L"h:2", L"http://h:2?q=1"},
    };
    for (const auto& c : cases) EXPECT_EQ(ReplaceUrlHost(c.url, c.host), c.expected) << c.url;
    EXPECT_EQ(UrlHostPart(L"http://stat.kiv.example"), L"stat.kiv.example");
    EXPECT_EQ(UrlHostPart(L"http://h:1/p"), L"h:1");
}

TEST(PlatformAddresses, AcceptsOnlyHostOrHostAndPort) {
    for (const wchar_t* good : {L"127.0.0.1", L"127.0.0.1:8080", L"localhost", L"a-b.c_d", L"h:65535", L"h:1"}) {
        EXPECT_TRUE(IsValidHostOverride(good)) << good;
    }
    // An empty host or name is refused. So is a port of 0, above 65535, empty or with non-digits,
    // and a second colon. Any scheme, path, user part, blank or query character also makes the
    // override invalid.
    for (const wchar_t* bad : {L"", L":80", L"h:", L"h:0", L"h:65536", L"h:123456", L"h:8x", L"http://h",
                               L"h/path", L"user@h", L"h h", L"h?x", L"h:80:81"}) {
        EXPECT_FALSE(IsValidHostOverride(bad)) << bad;
    }
}

} // namespace
