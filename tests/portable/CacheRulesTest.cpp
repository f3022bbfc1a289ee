/*
 * Covers the two rules used when emptying a cache folder. CacheEntryActionFor decides, from an
 * entry's name, attribute bits and a desktop.ini switch, whether it is skipped, deleted, emptied
 * and removed, or unlinked. IsUnsafeFolderToEmpty rejects paths that must never be emptied.
 */
#include <gtest/gtest.h>

#include "game/CacheRules.h"

namespace {

TEST(CacheRules, EachEntryIsDeletedKeptOrUnlinked) {
    // Attribute sets combine these bits so the table can show which bit wins, for example reparse
    // over directory.
    const uint32_t dir = kAttributeDirectory, link = kAttributeReparsePoint, ro = kAttributeReadOnly;
    const struct {
        const wchar_t* name;
        uint32_t attributes;
        bool deleteDesktopIni;
        CacheEntryAction expected;
    } cases[] = {
        {L".", dir, false, CacheEntryAction::Skip},
        {L"..", dir, true, CacheEntryAction::Skip},
        {L"desktop.ini", 0, false, CacheEntryAction::Skip},
        {L"DeskTop.INI", ro, false, CacheEntryAction::Skip},
        {L"desktop.ini", 0, true, CacheEntryAction::DeleteFile},
        {L"desktop.ini.bak", 0, false, CacheEntryAction::DeleteFile},
        {L"page[1].htm", ro, false, CacheEntryAction::DeleteFile},
        {L"Content.IE5", dir, false, CacheEntryAction::EmptyAndRemove},
        {L"...", dir, false, CacheEntryAction::EmptyAndRemove},
        // Links are removed, never entered: a junction to another folder must leave that folder alone.
        {L"elsewhere", dir | link, false, CacheEntryAction::RemoveLinkFolder},
        {L"elsewhere", dir | link | ro, false, CacheEntryAction::RemoveLinkFolder},
        {L"file-link", link, false, CacheEntryAction::DeleteLinkFile},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CacheEntryActionFor(c.name, c.attributes, c.deleteDesktopIni), c.expected)
            << testing::PrintToString(std::wstring(c.name)) << " " << c.attributes;
    }
}

TEST(CacheRules, RootsAndRelativeFoldersAreRefused) {
    const struct {
        const wchar_t* path;
        bool unsafe;
    } cases[] = {
        {L"", true},
        {L"C:", true},
        {L"C:\\", true},
        {L"c:/", true},
        {L"C:\\\\", true},
        {L"\\", true},
        {L"\\\\", true},
        {L"\\\\server\\share", true},
        {L"\\\\server\\share\\", true},
        {L"\\\\?\\C:\\", true},
        {L"C:folder", true},
        {L"cache", true},
        {L"C:\\cache\\..", true},
        {L"C:\\cache\\..\\..\\windows", true},
        {L"C:\\users\\me\\AppData\\Local\\Microsoft\\Windows\\INetCache", false},
        {L"C:\\cache\\", false},
        {L"C:\\cache\\..name", false},
        {L"\\\\server\\share\\cache", false},
        {L"\\\\?\\C:\\cache", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsUnsafeFolderToEmpty(c.path), c.unsafe) << testing::PrintToString(std::wstring(c.path));
    }
}

} // namespace
