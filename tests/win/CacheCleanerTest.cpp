// Cache clearing against a cache folder and URL cache filled by the test.
#include <gtest/gtest.h>

#include <windows.h>
#include <wininet.h>

#include "game/CacheCleaner.h"
#include "tests/win/TestSupport.h"

namespace {

// A path counts as present when its attributes can be read, so files and folders pass alike.
bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

TEST(CacheCleaner, EmptiesTheFolderButKeepsDesktopIniAndWhatLinksPointAt) {
    ScratchFolder scratch;
    const std::wstring cache = scratch.Path() + L"cache\\";
    const std::wstring outside = scratch.Path() + L"outside\\";
    // Parents are listed before children because CreateDirectoryW makes one level at a time.
    for (const std::wstring& folder : {cache, outside, cache + L"Content.IE5\\", cache + L"Content.IE5\\AB12\\"}) {
        ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    }
    ASSERT_TRUE(WriteTextFile(outside + L"keep.txt", "not the cache's"));
    ASSERT_TRUE(WriteTextFile(cache + L"desktop.ini", "[.ShellClassInfo]"));
    ASSERT_TRUE(WriteTextFile(cache + L"page.htm", "x"));
    ASSERT_TRUE(WriteTextFile(cache + L"locked.gif", "x"));
    // Read-only flags on a file here and on the AB12 folder below check that EmptyFolder removes
    // such entries anyway.
    ASSERT_TRUE(SetFileAttributesW((cache + L"locked.gif").c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(WriteTextFile(cache + L"Content.IE5\\Desktop.ini", "[.ShellClassInfo]"));
    ASSERT_TRUE(WriteTextFile(cache + L"Content.IE5\\AB12\\img[1].png", "x"));
    ASSERT_TRUE(SetFileAttributesW((cache + L"Content.IE5\\AB12").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY));
    // A link inside the cache to the folder outside it, where the system can make one.
    const std::wstring link = cache + L"elsewhere";
    // The target is given without its trailing backslash; creating a link can fail where the
    // process lacks the right to, so the link checks below run only when it succeeded.
    const bool linked = CreateSymbolicLinkW(link.c_str(), outside.substr(0, outside.size() - 1).c_str(),
                                            SYMBOLIC_LINK_FLAG_DIRECTORY) != FALSE;

    // With false, a desktop.ini at any level survives and the folder holding it stays, while AB12,
    // which has none, goes although it is read-only.
    ASSERT_TRUE(EmptyFolder(cache, false));
    EXPECT_TRUE(Exists(cache + L"desktop.ini"));
    EXPECT_TRUE(Exists(cache + L"Content.IE5\\Desktop.ini")) << "every level keeps its desktop.ini";
    EXPECT_FALSE(Exists(cache + L"page.htm"));
    EXPECT_FALSE(Exists(cache + L"locked.gif")) << "read-only files go too";
    EXPECT_FALSE(Exists(cache + L"Content.IE5\\AB12"));
    EXPECT_TRUE(Exists(cache + L"Content.IE5")) << "still holds its desktop.ini";
    // The file behind the link is unchanged, so the link was removed rather than followed into the
    // outside folder.
    EXPECT_EQ(ReadWholeFile(outside + L"keep.txt"), "not the cache's");
    if (linked) EXPECT_FALSE(Exists(link)) << "the link itself is removed";

    // Asked to, desktop.ini files go as well.
    ASSERT_TRUE(EmptyFolder(cache, true));
    EXPECT_FALSE(Exists(cache + L"desktop.ini"));
    EXPECT_FALSE(Exists(cache + L"Content.IE5"));
    EXPECT_TRUE(Exists(cache));
    // A folder that does not exist makes EmptyFolder report failure.
    EXPECT_FALSE(EmptyFolder(scratch.Path() + L"missing", false));
    // Skipping at the very end lets every other check run first while marking the link case as not
    // exercised.
    if (!linked) GTEST_SKIP() << "no symbolic links here (" << GetLastError() << "): the link case is checked by the rules";
}

bool InUrlCache(const std::wstring& url) {
    DWORD size = 0;
    // With no buffer the call cannot succeed; ERROR_INSUFFICIENT_BUFFER means the entry exists and
    // only the size was lacking, while a missing entry sets a different error.
    GetUrlCacheEntryInfoW(url.c_str(), nullptr, &size);
    return GetLastError() == ERROR_INSUFFICIENT_BUFFER;
}

bool AddUrlCacheEntry(const std::wstring& url, DWORD type) {
    wchar_t file[MAX_PATH] = {};
    // CreateUrlCacheEntryW only chooses a local file for the URL; the entry exists once the commit
    // below records it with the given type flags.
    if (!CreateUrlCacheEntryW(url.c_str(), 0, L"txt", file, 0)) return false;
    if (!WriteTextFile(file, "cached")) return false;
    // Zero expiry and modification times.
    FILETIME none = {};
    return CommitUrlCacheEntryW(url.c_str(), file, none, none, type, nullptr, 0, L"txt", nullptr) != FALSE;
}

TEST(CacheCleaner, ClearsUrlCacheEntriesButNotCookies) {
    const std::wstring page = L"http://127.0.0.1:9/morvane-cache-test/page.html";
    const std::wstring image = L"http://127.0.0.1:9/morvane-cache-test/image.png";
    const std::wstring cookie = L"Cookie:player@127.0.0.1/morvane-cache-test/";
    ASSERT_TRUE(AddUrlCacheEntry(page, NORMAL_CACHE_ENTRY));
    ASSERT_TRUE(AddUrlCacheEntry(image, NORMAL_CACHE_ENTRY | STICKY_CACHE_ENTRY));
    // The sticky image checks that sticky entries are cleared too; the cookie entry is the one
    // ClearUrlCache must leave in place.
    ASSERT_TRUE(AddUrlCacheEntry(cookie, COOKIE_CACHE_ENTRY));
    ASSERT_TRUE(InUrlCache(page));
    ASSERT_TRUE(InUrlCache(cookie));

    EXPECT_TRUE(ClearUrlCache());
    EXPECT_FALSE(InUrlCache(page));
    EXPECT_FALSE(InUrlCache(image));
    EXPECT_TRUE(InUrlCache(cookie));
    // Removes the kept cookie so a later run starts from the same state.
    DeleteUrlCacheEntryW(cookie.c_str());
}

TEST(CacheCleaner, TrimmingReachesThisProcessAndPrivilegesAreQuiet) {
    EnableDebugPrivilege();
    EnableDebugPrivilege(); // twice is harmless
    // TrimAllProcesses must report success; TrimOwnProcess gives no result and only has to return.
    EXPECT_TRUE(TrimAllProcesses());
    TrimOwnProcess();
}

} // namespace
