// The plug-in's files written from the client's PLUGIN resource: made when any is missing, left
// alone when all are there, never blocked by an archive left from an earlier run. The resource is
// read from the built client, loaded as data.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "framework/Handles.h"
#include "game/PluginFiles.h"
#include "tests/win/TestSupport.h"

namespace {

// The client executable as a resource module for the whole test program.
HMODULE Client() {
    // Loaded once as a data file, so its resources can be read without running its code; the
    // static keeps the module for the whole test run.
    static HMODULE client =
        LoadLibraryExW((TestBinFolder() + L"morvane.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    return client;
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The folder must end with a backslash, since the pattern is appended to it directly; when nothing
// matches the find handle is invalid and the count is zero.
int ZipFilesIn(const std::wstring& folder) {
    WIN32_FIND_DATAW entry;
    ScopedFind find(FindFirstFileW((folder + L"*.zip").c_str(), &entry));
    int count = 0;
    for (bool more = find.IsValid(); more; more = FindNextFileW(find.Get(), &entry)) ++count;
    return count;
}

TEST(PluginFiles, AnyMissingFileBringsBackAllFourAndNoArchiveStays) {
    ASSERT_TRUE(Client());
    const struct {
        const char* name;
        std::function<void(const std::wstring& folder)> before;
    } cases[] = {
        {"an empty folder", [](const std::wstring&) {}},
        {"one file missing", [](const std::wstring& folder) {
             ASSERT_TRUE(EnsurePluginFiles(folder, Client()));
             ASSERT_TRUE(DeleteFileW((folder + L"libcurl.dll").c_str()));
         }},
        {"only the plug-in missing", [](const std::wstring& folder) {
             ASSERT_TRUE(EnsurePluginFiles(folder, Client()));
             ASSERT_TRUE(DeleteFileW((folder + L"ZARera_qv.dll").c_str()));
         }},
        {"a read-only hidden archive left behind", [](const std::wstring& folder) {
             ASSERT_TRUE(WriteTextFile(folder + L"main.zip", "not a zip"));
             // The read-only and hidden attributes make the leftover archive harder to overwrite
             // or delete, yet extraction must still succeed and leave no .zip behind.
             SetFileAttributesW((folder + L"main.zip").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
         }},
        {"a file where the plug-in goes that is not one", [](const std::wstring& folder) {
             ASSERT_TRUE(WriteTextFile(folder + L"ZARera_qv.dll", "half"));
         }},
    };
    // Each case starts from a fresh scratch folder; files must come back larger than 1000 bytes,
    // more than any text a case writes, so a short placeholder cannot pass as extracted.
    for (const auto& c : cases) {
        ScratchFolder scratch;
        c.before(scratch.Path());
        EXPECT_TRUE(EnsurePluginFiles(scratch.Path(), Client())) << c.name;
        for (const wchar_t* file : kPluginFiles) {
            EXPECT_GT(ReadWholeFile(scratch.Path() + file).size(), 1000u) << c.name;
        }
        EXPECT_EQ(ZipFilesIn(scratch.Path()), 0) << c.name;
    }
}

TEST(PluginFiles, AllFourPresentAreLeftAlone) {
    ScratchFolder scratch;
    // The short text "ours" marks files not made by extraction, so unchanged content proves they
    // were left alone.
    for (const wchar_t* file : kPluginFiles) ASSERT_TRUE(WriteTextFile(scratch.Path() + file, "ours"));
    EXPECT_TRUE(EnsurePluginFiles(scratch.Path(), Client()));
    for (const wchar_t* file : kPluginFiles) EXPECT_EQ(ReadWholeFile(scratch.Path() + file), "ours");
    EXPECT_FALSE(Exists(scratch.Path() + L"main.zip"));
}

TEST(PluginFiles, AnArchiveHeldOpenByAnotherDoesNotBlockTheExtraction) {
    ScratchFolder scratch;
    const std::wstring held = scratch.Path() + L"main.zip";
    ASSERT_TRUE(WriteTextFile(held, "held"));
    // Share mode 0 keeps every other open or delete of this archive out while holder lives; the
    // extraction must succeed anyway, and this one archive is expected to remain.
    ScopedFile holder(CreateFileW(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holder);
    EXPECT_TRUE(EnsurePluginFiles(scratch.Path(), Client()));
    EXPECT_TRUE(PluginFilesPresent(scratch.Path()));
    EXPECT_EQ(ZipFilesIn(scratch.Path()), 1); // only the one still held
}

TEST(PluginFiles, WithoutTheResourceNothingIsWritten) {
    ScratchFolder scratch;
    // That module carries no such resource, so the call fails before anything is written.
    EXPECT_FALSE(EnsurePluginFiles(scratch.Path(), GetModuleHandleW(L"kernel32.dll")));
    EXPECT_FALSE(PluginFilesPresent(scratch.Path()));
    EXPECT_EQ(ZipFilesIn(scratch.Path()), 0);
    EXPECT_FALSE(EnsurePluginFiles(scratch.Path())); // this test program carries none either
    // An empty folder path fails too.
    EXPECT_FALSE(EnsurePluginFiles(L"", Client()));
}

} // namespace
