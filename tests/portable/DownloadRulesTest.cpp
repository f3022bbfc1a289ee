/*
 * Tests the checks applied to values a downloaded page supplies: whether a chosen name may become
 * a file name, and how an update version is written back as a plain number.
 */
#include <gtest/gtest.h>

#include <string>

#include "ui/DownloadRules.h"

namespace {

// A name must be non-empty and at most kMaxDownloadNameLength long. It must hold no separator,
// "..", colon, control character, DEL or wildcard, pipe, quote or angle mark, and must not end in
// a dot or space. Device names are refused case-insensitively, even with an extension. A few own
// names are refused only as exact matches, so "updater" passes.
TEST(DownloadRules, NamesAPageMayChoose) {
    struct Case {
        std::wstring name;
        bool allowed;
    } cases[] = {
        {L"kivgame", true},
        {L"abc_123", true},
        {L"game.v2", true},          // a dot inside is harmless: the file is game.v2.exe
        {L"\x6e38\x620f", true},     // non-ASCII names are fine
        {L"updater", true},          // only the exact own names are taken
        {L"console", true},
        {L"COM10", true},            // not a device
        {std::wstring(kMaxDownloadNameLength, L'a'), true},
        {L"", false},
        {std::wstring(kMaxDownloadNameLength + 1, L'a'), false},
        {L"..\\evil", false},
        {L"../evil", false},
        {L"sub\\evil", false},
        {L"sub/evil", false},
        {L"..", false},
        {L"a..b", false},
        {L"C:evil", false},
        {L"evil:stream", false},
        {L"tab\there", false},
        {L"line\nbreak", false},
        {std::wstring(L"nul\0byte", 8), false},
        {L"del\x7f", false},
        {L"star*", false},
        {L"what?", false},
        {L"pipe|", false},
        {L"quote\"", false},
        {L"angle<", false},
        {L"trailingdot.", false},
        {L"trailingspace ", false},
        {L"CON", false},
        {L"con", false},
        {L"Prn", false},
        {L"AUX", false},
        {L"NUL", false},
        {L"nul.txt", false},
        {L"COM1", false},
        {L"com9", false},
        {L"LPT1", false},
        {L"lpt5.setup", false},
        {L"CON .x", false},
        {L"CONIN$", false},
        {L"mrvnscmdone", false},
        {L"MrvnScmDone", false},
        {L"update", false},
        {L"UPDATE", false},
        {L"unists", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsAllowedDownloadName(c.name), c.allowed) << testing::PrintToString(c.name);
    }
}

// Leading spaces and a plus sign are skipped and the digits end at the first other character, so
// "1002\r\nkey=evil" writes only 1002. No digits give 0, and an overflow clamps to 2147483647.
TEST(DownloadRules, UpdateVersionIsWrittenAsItsNumber) {
    struct Case {
        const wchar_t* version;
        const wchar_t* written;
    } cases[] = {
        {L"1002", L"1002"},
        {L"1002\r\nkey=evil", L"1002"},
        {L"  1003abc", L"1003"},
        {L"+1004", L"1004"},
        {L"abc", L"0"},
        {L"", L"0"},
        {L"99999999999999", L"2147483647"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UpdateVersionText(c.version), c.written) << testing::PrintToString(std::wstring(c.version));
    }
}

} // namespace
