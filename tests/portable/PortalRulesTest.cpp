/*
 * Covers the portal's pure rules. PortalAddress builds the portal address from a base URL, the two
 * ids and the start word. WelcomeText builds the greeting. ShowAfterLoad decides whether a loaded
 * portal shows at once, waits for the main window or does nothing. MayServePageRequest decides
 * whether a page request is served. Each rule is a function of its arguments alone, so it is
 * checked without any window.
 */
#include <gtest/gtest.h>

#include "web/PortalRules.h"

namespace {

// Only the exact word icon appends the icon mark; other case or a trailing blank leaves the
// address plain. Each id is percent-encoded as UTF-8 bytes, keeping only letters, digits and -._~
// as they are, so & = # % and blanks cannot add parameters. A three-byte character becomes three
// escapes, and a lone surrogate becomes U+FFFD, encoded as %EF%BF%BD.
TEST(PortalRules, ThePortalAddressCarriesTheIdsAndTheIconMark) {
    const struct {
        const wchar_t* uid;
        const wchar_t* suid;
        const wchar_t* word;
        const wchar_t* expected;
    } cases[] = {
        {L"abc", L"123", L"", L"http://www.kiv.example/game/s/mrvn/?uid=abc&suid=123"},
        {L"abc", L"123", L"icon", L"http://www.kiv.example/game/s/mrvn/?uid=abc&suid=123&s1=sd"},
        {L"abc", L"123", L"ns", L"http://www.kiv.example/game/s/mrvn/?uid=abc&suid=123"},
        {L"abc", L"123", L"ICON", L"http://www.kiv.example/game/s/mrvn/?uid=abc&suid=123"},
        {L"abc", L"123", L"icon ", L"http://www.kiv.example/game/s/mrvn/?uid=abc&suid=123"},
        {L"", L"", L"-hh", L"http://www.kiv.example/game/s/mrvn/?uid=&suid="},
        {L"a-b.c_d~", L"X9", L"", L"http://www.kiv.example/game/s/mrvn/?uid=a-b.c_d~&suid=X9"},
        // An id cannot add parameters, start a fragment or break the address.
        {L"a&s1=sd", L"1#x", L"", L"http://www.kiv.example/game/s/mrvn/?uid=a%26s1%3Dsd&suid=1%23x"},
        {L"a b", L"%", L"", L"http://www.kiv.example/game/s/mrvn/?uid=a%20b&suid=%25"},
        {L"渠道", L"é", L"", L"http://www.kiv.example/game/s/mrvn/?uid=%E6%B8%A0%E9%81%93&suid=%C3%A9"},
        {L"\U0001F600", L"\xD800", L"", L"http://www.kiv.example/game/s/mrvn/?uid=%F0%9F%98%80&suid=%EF%BF%BD"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PortalAddress(L"http://www.kiv.example", c.uid, c.suid, c.word), c.expected)
            << testing::PrintToString(std::wstring(c.uid)) << " " << testing::PrintToString(std::wstring(c.word));
    }
}

TEST(PortalRules, TheWelcomeTextGreetsTheName) {
    // The greeting is a fixed prefix followed by the name exactly as given, so an empty name
    // leaves just the prefix.
    EXPECT_EQ(WelcomeText(L"玩家"), L"欢迎玩家");
    EXPECT_EQ(WelcomeText(L""), L"欢迎");
}

// ShowNow needs a main window, flag 1, and a client that is visible and not minimised. Any other
// visibility state with flag 1 gives WaitForMain. Flag 0, or the missing main window in the case
// shown, gives Nothing.
TEST(PortalRules, ThePortalShowsItselfOnlyOverAVisibleClient) {
    const struct {
        bool haveMain;
        int flag;
        bool visible, minimised;
        LoadedShow expected;
    } cases[] = {
        {true, 1, true, false, LoadedShow::ShowNow},
        {true, 1, false, false, LoadedShow::WaitForMain},
        {true, 1, true, true, LoadedShow::WaitForMain},
        {true, 1, false, true, LoadedShow::WaitForMain},
        {true, 0, true, false, LoadedShow::Nothing},   // shown once already
        {true, 0, false, false, LoadedShow::Nothing},
        {false, 1, true, false, LoadedShow::Nothing},  // no main window to show it over
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShowAfterLoad(c.haveMain, c.flag, c.visible, c.minimised), c.expected)
            << c.haveMain << c.flag << c.visible << c.minimised;
    }
}

// A request is served only when the current page is on a platform host and every given address is
// a web address. One empty, file, UNC or ftp address refuses the whole request, while an empty
// list of addresses is allowed.
TEST(PortalRules, PageRequestsAreServedOnlyForPlatformPagesWithWebAddresses) {
    const std::vector<std::wstring> hosts = {L"www.kiv.example", L"127.0.0.1:5000"};
    const struct {
        const wchar_t* current;
        std::vector<std::wstring_view> given;
        bool served;
    } cases[] = {
        {L"http://www.kiv.example/game/s/mrvn/", {}, true},
        {L"http://127.0.0.1:5000/game/s/mrvn/", {L"http://dl.example/helper.exe"}, true},
        {L"http://127.0.0.1:5000/", {L"https://dl.example/a.exe", L"http://x/"}, true},
        {L"http://evil.example/", {L"http://dl.example/helper.exe"}, false},
        {L"http://evil.example/", {}, false},
        {L"", {}, false},
        {L"about:blank", {}, false},
        {L"http://www.kiv.example/", {L"file:///C:/windows/notepad.exe"}, false},
        {L"http://www.kiv.example/", {L"\\\\server\\share\\tool.exe"}, false},
        {L"http://www.kiv.example/", {L"http://dl.example/a.exe", L""}, false},
        {L"http://www.kiv.example/", {L"ftp://dl.example/a.exe"}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MayServePageRequest(c.current, hosts, c.given), c.served)
            << testing::PrintToString(std::wstring(c.current));
    }
}

} // namespace
