/*
 * Pins down how the web layer reads URLs. It checks which strings count as http or https web
 * addresses, and how the host name and port are taken the way a browser reads them. It also checks
 * when a page lies on one of the platform's hosts. PlatformHosts supplies that host list: the
 * deployed hosts, with a valid override appended last. IsOnPlatformHost then compares a URL
 * against entries that are either a name or a name with a port.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "web/PlatformHostRules.h"

namespace {

// The scheme matches in any letter case, but nothing may come before it. An empty host, a port
// outside 1..65535 or a port with non-digits makes the string no web address. So do blanks,
// quotes, control characters or DEL anywhere. Non-ASCII host names are allowed, while file URLs
// and UNC or drive paths are refused even though they name a machine.
TEST(PlatformHostRules, OnlyHttpAndHttpsAddressesAreWebAddresses) {
    const struct {
        const wchar_t* url;
        bool web;
    } cases[] = {
        {L"http://www.kiv.example/", true},
        {L"https://www.kiv.example/a?b#c", true},
        {L"HtTp://host", true},
        {L"http://127.0.0.1:8080/clients/helper.exe", true},
        {L"http://例子.example/", true},
        {L"http://", false},
        {L"http:///path", false},
        {L"http:host/path", false},
        {L"http://host:0/", false},
        {L"http://host:65536/", false},
        {L"http://host:8a/", false},
        {L"http://host:/", false},
        {L"https://user@/", false},
        {L"ftp://host/file", false},
        {L"file:///C:/windows/notepad.exe", false},
        {L"file://server/share/tool.exe", false},
        {L"\\\\server\\share\\tool.exe", false},
        {L"C:\\tools\\run.exe", false},
        {L"javascript:alert(1)", false},
        {L"httpx://host/", false},
        {L"", false},
        {L" http://host/", false},
        {L"http://host/a b", false},
        {L"http://host/\"x", false},
        {L"http://host/\tx", false},
        {L"http://host/\x7f", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsWebAddress(c.url), c.web) << testing::PrintToString(std::wstring(c.url));
    }
}

// Names come back lower-cased, and a missing port becomes the scheme's default, 80 for http and
// 443 for https. A string that is no web address gives an empty name and port 0.
TEST(PlatformHostRules, TheHostIsReadAsABrowserReadsIt) {
    const struct {
        const wchar_t* url;
        const wchar_t* name;
        unsigned port;
    } cases[] = {
        {L"http://WWW.Kiv.Example/x", L"www.kiv.example", 80},
        {L"https://www.kiv.example/x", L"www.kiv.example", 443},
        {L"http://127.0.0.1:5000", L"127.0.0.1", 5000},
        // The user part is not the host.
        {L"http://www.kiv.example@evil.example/", L"evil.example", 80},
        {L"http://a@b@evil.example:81/", L"evil.example", 81},
        // A backslash, query or fragment ends the host.
        {L"http://evil.example\\@www.kiv.example/", L"evil.example", 80},
        {L"http://evil.example?@www.kiv.example/", L"evil.example", 80},
        {L"http://evil.example#@www.kiv.example/", L"evil.example", 80},
        {L"file:///x", L"", 0},
    };
    for (const auto& c : cases) {
        WebHost host = WebHostOf(c.url);
        EXPECT_EQ(host.name, c.name) << testing::PrintToString(std::wstring(c.url));
        EXPECT_EQ(host.port, c.port) << testing::PrintToString(std::wstring(c.url));
    }
}

// A host entry without a port matches only the scheme's default port, whether written or implied,
// so https with :80 fails. An entry with a port matches only that port. The name must be equal as
// a whole, so a suffix, a prefix, a parent domain or a trailing dot all fail, and so do the
// user-part, query and backslash tricks.
TEST(PlatformHostRules, APageIsOnThePlatformOnlyOnOneOfItsHostsAndPorts) {
    const std::vector<std::wstring> hosts = {L"www.kiv.example", L"127.0.0.1:5000"};
    const struct {
        const wchar_t* url;
        bool onPlatform;
    } cases[] = {
        {L"http://www.kiv.example/game/s/mrvn/?uid=a", true},
        {L"https://WWW.KIV.EXAMPLE/", true},
        {L"http://www.kiv.example:80/", true},
        {L"https://www.kiv.example:443/", true},
        {L"http://127.0.0.1:5000/game/s/mrvn/", true},
        {L"http://www.kiv.example:8080/", false},   // not the scheme's own port
        {L"https://www.kiv.example:80/", false},
        {L"http://127.0.0.1/", false},               // the named port only
        {L"http://127.0.0.1:5001/", false},
        {L"http://localhost:5000/", false},
        {L"http://www.kiv.example.evil.example/", false},
        {L"http://evilwww.kiv.example/", false},
        {L"http://kiv.example/", false},
        {L"http://www.kiv.example./", false},
        {L"http://www.kiv.example@evil.example/", false},
        {L"http://evil.example/?www.kiv.example", false},
        {L"http://evil.example\\www.kiv.example/", false},
        {L"file://www.kiv.example/share/x.exe", false},
        {L"about:blank", false},
        {L"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsOnPlatformHost(c.url, hosts), c.onPlatform) << testing::PrintToString(std::wstring(c.url));
    }
    // An empty host list matches nothing. Malformed entries, a port with no name or a port that is
    // not a number, never match even the host they resemble.
    EXPECT_FALSE(IsOnPlatformHost(L"http://www.kiv.example/", {}));
    EXPECT_FALSE(IsOnPlatformHost(L"http://www.kiv.example/", {L":80", L"www.kiv.example:x"}));
}

TEST(PlatformHostRules, ThePlatformsHostsAreTheDeployedOnesAndTheOverride) {
    // With an empty override the list is the deployed hosts alone. These include the main and
    // payment hosts, and no entry is empty.
    std::vector<std::wstring> deployed = PlatformHosts(L"");
    EXPECT_NE(std::find(deployed.begin(), deployed.end(), L"www.kiv.example"), deployed.end());
    EXPECT_NE(std::find(deployed.begin(), deployed.end(), L"pay.kiv.example"), deployed.end());
    for (const std::wstring& host : deployed) EXPECT_FALSE(host.empty());

    // A valid override is appended after the deployed hosts, so the list grows by exactly one and
    // the override is its last entry.
    std::vector<std::wstring> withOverride = PlatformHosts(L"127.0.0.1:5000");
    ASSERT_EQ(withOverride.size(), deployed.size() + 1);
    EXPECT_EQ(withOverride.back(), L"127.0.0.1:5000");
    // An override that is no host is ignored, as the addresses ignore it.
    EXPECT_EQ(PlatformHosts(L"evil.example/x").size(), deployed.size());
    // A port of 99999 is above 65535, so this override is dropped just like the one carrying a
    // path.
    EXPECT_EQ(PlatformHosts(L"host:99999").size(), deployed.size());
}

} // namespace
