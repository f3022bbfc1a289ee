/*
 * Tests three path-text helpers. FolderOfPath keeps everything up to and including the last
 * backslash. FolderPrefixes lists each folder level from the drive down, ignoring a trailing
 * backslash. IsAllDigits accepts only ASCII digits, and the empty string counts as all digits.
 */
#include <gtest/gtest.h>

#include "install/PathText.h"

namespace {

TEST(PathText, FolderOfPathKeepsTheBackslash) {
    EXPECT_EQ(FolderOfPath(L"C:\\a\\b\\c.exe"), L"C:\\a\\b\\");
    EXPECT_EQ(FolderOfPath(L"C:\\c.exe"), L"C:\\"); // a program in a drive's root
    EXPECT_EQ(FolderOfPath(L"c.exe"), L"");
    EXPECT_EQ(FolderOfPath(L""), L"");
}

TEST(PathText, FolderPrefixesListEveryLevelShortestFirst) {
    using List = std::vector<std::wstring>;
    EXPECT_EQ(FolderPrefixes(L"C:\\a\\b"), (List{L"C:", L"C:\\a", L"C:\\a\\b"}));
    EXPECT_EQ(FolderPrefixes(L"C:\\a\\b\\"), (List{L"C:", L"C:\\a", L"C:\\a\\b"}));
    // A doubled backslash stays inside the last prefix rather than adding an empty level.
    EXPECT_EQ(FolderPrefixes(L"C:\\a\\\\b"), (List{L"C:", L"C:\\a", L"C:\\a\\\\b"}));
    EXPECT_EQ(FolderPrefixes(L""), List{});
}

TEST(PathText, DigitsTest) {
    for (const wchar_t* yes : {L"", L"0", L"000", L"0123456789"}) EXPECT_TRUE(IsAllDigits(yes)) << yes;
    for (const wchar_t* no : {L"-1", L"1 2", L" 1", L"1a", L"+1", L"\x0661"}) EXPECT_FALSE(IsAllDigits(no)) << no;
}

} // namespace
