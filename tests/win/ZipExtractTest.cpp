#include <gtest/gtest.h>

#include <windows.h>

#include <set>

#include "install/ShellPaths.h"
#include "net/ZipArchive.h"
#include "tests/portable/ZipBuilder.h"
#include "tests/win/TestSupport.h"

namespace {

// The build writes the archives on the Linux side; Wine shows that file system as drive Z:.
std::wstring Fixture(const char* name) {
    std::string path = std::string(MORVANE_ZIP_FIXTURES) + name;
    std::wstring wide = L"Z:";
    for (char c : path) wide.push_back(c == '/' ? L'\\' : static_cast<wchar_t>(c));
    return wide;
}

uint64_t Ticks(const FILETIME& time) { return static_cast<uint64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime; }
uint64_t FromUnix(int64_t seconds) { return (static_cast<uint64_t>(seconds) + 11644473600ull) * 10000000ull; }

struct Times {
    uint64_t creation = 0, access = 0, modification = 0;
};

Times TimesOf(const std::wstring& path) {
    Times times;
    ScopedFile file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    FILETIME creation{}, access{}, modification{};
    if (file && GetFileTime(file.Get(), &creation, &access, &modification))
        times = {Ticks(creation), Ticks(access), Ticks(modification)};
    return times;
}

std::set<std::wstring> Listing(const std::wstring& folder) {
    std::set<std::wstring> names;
    WIN32_FIND_DATAW entry;
    ScopedFind search(FindFirstFileW((folder + L"*").c_str(), &entry));
    if (!search) return names;
    do {
        std::wstring name = entry.cFileName;
        if (name != L"." && name != L"..") names.insert(name);
    } while (FindNextFileW(search.Get(), &entry));
    return names;
}

bool IsFolder(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

TEST(ZipExtract, InfoZipAnd7ZipTreesWithNamesAttributesAndTimes) {
    for (const char* archive : {"infozip.zip", "sevenzip.zip", "junk-prefix.zip"}) {
        ScratchFolder scratch;
        std::wstring out = scratch.Path() + L"made\\on\\demand";
        ASSERT_TRUE(ExtractArchive(out, Fixture(archive))) << archive;
        out += L"\\";
        EXPECT_EQ(ReadWholeFile(out + L"hello.txt"), Repeat("Hello, zip.\n", 300)) << archive;
        EXPECT_EQ(ReadWholeFile(out + L"sub\\deep\\data.bin").size(), 70000u) << archive;
        EXPECT_EQ(ReadWholeFile(out + L"\x4E2D\x6587\\\x540D\x5B57.txt"), "\xE4\xB8\xAD\xE6\x96\x87\xE5\x86\x85\xE5\xAE\xB9\n")
            << archive;
        EXPECT_TRUE(PathExists(out + L"empty.txt")) << archive;
        EXPECT_TRUE(GetFileAttributesW((out + L"readonly.txt").c_str()) & FILE_ATTRIBUTE_READONLY) << archive;
        EXPECT_FALSE(GetFileAttributesW((out + L"hello.txt").c_str()) & FILE_ATTRIBUTE_READONLY) << archive;
        if (std::string(archive) != "sevenzip.zip") // 7-Zip writes NTFS times, not "UT": only the DOS time
            EXPECT_EQ(TimesOf(out + L"hello.txt").modification, FromUnix(1600000000)) << archive;
    }
}

TEST(ZipExtract, ExtendedTimestampWithModificationTimeOnly) {
    ScratchFolder scratch;
    ASSERT_TRUE(ExtractArchive(scratch.Path(), Fixture("python.zip")));
    // The DOS time 2001-02-03 04:05:06 is local time.
    FILETIME local{}, dos{};
    SYSTEMTIME written{2001, 2, 0, 3, 4, 5, 6, 0};
    SystemTimeToFileTime(&written, &local);
    LocalFileTimeToFileTime(&local, &dos);
    Times times = TimesOf(scratch.Path() + L"ut-mod.txt");
    EXPECT_EQ(times.modification, FromUnix(1234567890));
    EXPECT_EQ(times.access, Ticks(dos));
    Times all = TimesOf(scratch.Path() + L"ut-all.txt");
    EXPECT_EQ(all.modification, FromUnix(1111111111));
    EXPECT_EQ(all.access, FromUnix(1222222222));
    EXPECT_EQ(ReadWholeFile(scratch.Path() + L"ut-all.txt"), "three times\n");
    EXPECT_TRUE(IsFolder(scratch.Path() + L"emptydir"));
}

TEST(ZipExtract, HostileNamesLandInsideTheFolder) {
    ScratchFolder scratch;
    std::wstring inner = scratch.Path() + L"inner\\";
    ASSERT_TRUE(ExtractArchive(inner, Fixture("hostile.zip")));
    EXPECT_EQ(Listing(scratch.Path()), std::set<std::wstring>{L"inner"});
    EXPECT_EQ(Listing(inner), (std::set<std::wstring>{L"x1.txt", L"x2.txt", L"x3.txt", L"x4.txt", L"b5.txt", L"y6.txt",
                                                       L"x7.txt", L"x8.txt", L"x9.txt", L"x10.txt", L"server", L"ok"}));
    EXPECT_EQ(ReadWholeFile(inner + L"x1.txt"), "../../x1.txt");
    EXPECT_EQ(ReadWholeFile(inner + L"y6.txt"), "x/../../y6.txt");
    EXPECT_EQ(ReadWholeFile(inner + L"server\\share\\x11.txt"), "\\\\server\\share\\x11.txt");
    EXPECT_EQ(ReadWholeFile(inner + L"ok\\inside.txt"), "ok/inside.txt");
}

TEST(ZipExtract, NamesThatWindowsWouldTakeOutsideAreRefused) {
    // Names the sanitising leaves alone but Windows reads as a climb or as another place.
    ScratchFolder scratch;
    std::wstring inner = scratch.Path() + L"inner\\";
    std::vector<ZipBuildEntry> entries{
        {.name = "a/.. /up1.txt", .data = "1"},
        {.name = "b/...\\..\\up2.txt", .data = "2"},
        {.name = "c/.. ./up3.txt", .data = "3"},
        {.name = "fine.txt", .data = "fine"},
    };
    std::wstring archive = scratch.Path() + L"odd.zip";
    ASSERT_TRUE(WriteTextFile(archive, BuildZip(entries)));
    ASSERT_TRUE(ExtractArchive(inner, archive));
    EXPECT_EQ(Listing(scratch.Path()), (std::set<std::wstring>{L"inner", L"odd.zip"}));
    EXPECT_EQ(ReadWholeFile(inner + L"fine.txt"), "fine");
}

TEST(ZipExtract, EmptyArchiveLongCommentAndBadArguments) {
    ScratchFolder scratch;
    std::wstring out = scratch.Path() + L"empty";
    EXPECT_TRUE(ExtractArchive(out, Fixture("empty.zip")));
    EXPECT_TRUE(IsFolder(out));
    EXPECT_TRUE(Listing(out + L"\\").empty());

    EXPECT_TRUE(ExtractArchive(scratch.Path() + L"c", Fixture("comment-max.zip")));
    EXPECT_EQ(ReadWholeFile(scratch.Path() + L"c\\in-commented.txt"), "found past the comment\n");

    EXPECT_FALSE(ExtractArchive(L"", Fixture("empty.zip")));
    EXPECT_FALSE(ExtractArchive(out, L""));
    EXPECT_FALSE(ExtractArchive(scratch.Path() + L"never", scratch.Path() + L"missing.zip"));
    EXPECT_FALSE(PathExists(scratch.Path() + L"never"));
    ASSERT_TRUE(WriteTextFile(scratch.Path() + L"not.zip", "just text"));
    EXPECT_FALSE(ExtractArchive(scratch.Path() + L"n", scratch.Path() + L"not.zip"));
    EXPECT_EQ(LastZipResult(), kZipCannotOpen);
}

TEST(ZipExtract, EncryptedEntryLeavesTheTargetAlone) {
    ScratchFolder scratch;
    ASSERT_TRUE(WriteTextFile(scratch.Path() + L"secret.txt", "older version"));
    ASSERT_TRUE(ExtractArchive(scratch.Path(), Fixture("encrypted.zip")));
    EXPECT_EQ(ReadWholeFile(scratch.Path() + L"secret.txt"), "older version");
    EXPECT_EQ(ReadWholeFile(scratch.Path() + L"plain.txt"), "plain text\n");
}

TEST(ZipExtract, AnEntryThatFailsHalfWayLeavesNoFile) {
    ScratchFolder scratch;
    std::string text = Repeat("some text that compresses well enough ", 3000);
    std::vector<ZipBuildEntry> entries{
        {.name = "cut.txt", .data = text, .cutCompressed = 200},
        {.name = "crc.txt", .data = text, .crcXor = 0x10},
        {.name = "good.txt", .data = text},
        {.name = "local.txt", .data = "x"},
    };
    std::string bytes = BuildZip(entries);
    // Damage the last entry's local header signature.
    bytes[bytes.rfind("PK\x03\x04") + 3] = 0x05;
    std::wstring archivePath = scratch.Path() + L"damaged.zip";
    ASSERT_TRUE(WriteTextFile(archivePath, bytes));
    std::wstring out = scratch.Path() + L"out\\";
    ASSERT_TRUE(CreateFolderPath(out));
    ASSERT_TRUE(WriteTextFile(out + L"crc.txt", "an older crc.txt"));

    ZipHandle archive = OpenArchive(archivePath);
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(SetExtractFolder(archive, out), kZipOk);
    EXPECT_EQ(ExtractEntry(archive, 0, L"cut.txt"), kZipInflateFailed);
    EXPECT_EQ(ExtractEntry(archive, 1, L"crc.txt"), kZipInflateFailed);
    EXPECT_EQ(ExtractEntry(archive, 2, L"good.txt"), kZipOk);
    EXPECT_EQ(ExtractEntry(archive, 3, L"local.txt"), kZipCorruptHeader);
    EXPECT_EQ(LastZipResult(), kZipCorruptHeader);
    EXPECT_EQ(CloseArchive(archive), kZipOk);
    // Whatever stood at a failed name has been replaced by nothing, never by a partial file.
    EXPECT_EQ(Listing(out), std::set<std::wstring>{L"good.txt"});
    EXPECT_EQ(ReadWholeFile(out + L"good.txt"), text);
}

TEST(ZipExtract, HandleRulesAndResultCodes) {
    ScratchFolder scratch;
    EXPECT_EQ(OpenArchive(scratch.Path() + L"missing.zip"), nullptr);
    EXPECT_EQ(LastZipResult(), kZipCannotOpen);

    ZipHandle archive = OpenArchive(Fixture("python.zip"));
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(OpenArchive(Fixture("python.zip")), nullptr) << "one reader at a time";
    EXPECT_EQ(LastZipResult(), kZipInUse);
    EXPECT_FALSE(ExtractArchive(scratch.Path(), Fixture("python.zip")));

    ZipEntryDescription entry;
    EXPECT_EQ(DescribeEntry(nullptr, 0, entry), kZipBadArguments);
    EXPECT_EQ(LastZipResult(), kZipBadArguments);
    ASSERT_EQ(DescribeEntry(archive, -1, entry), kZipOk);
    EXPECT_EQ(entry.index, 4);
    EXPECT_TRUE(entry.name.empty());
    EXPECT_EQ(DescribeEntry(archive, 4, entry), kZipBadArguments);
    ASSERT_EQ(DescribeEntry(archive, 3, entry), kZipOk);
    EXPECT_EQ(entry.name, L"deflated.txt");
    EXPECT_EQ(entry.uncompressedSize, 50000);
    EXPECT_EQ(entry.attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);

    // A folder given with "/" keeps it; an absolute name is the caller's choice of place.
    EXPECT_EQ(SetExtractFolder(archive, scratch.Path() + L"rel/"), kZipOk);
    EXPECT_EQ(ExtractEntry(archive, 3, L"d.txt"), kZipOk);
    EXPECT_EQ(ReadWholeFile(scratch.Path() + L"rel\\d.txt").size(), 50000u);
    EXPECT_EQ(ExtractEntry(archive, 3, scratch.Path() + L"abs\\d.txt"), kZipOk);
    EXPECT_EQ(ReadWholeFile(scratch.Path() + L"abs\\d.txt").size(), 50000u);
    // A relative name that climbs out is refused.
    EXPECT_EQ(ExtractEntry(archive, 3, L"..\\escape.txt"), kZipCannotOpen);
    EXPECT_FALSE(PathExists(scratch.Path() + L"escape.txt"));

    EXPECT_EQ(CloseArchive(archive), kZipOk);
    EXPECT_EQ(CloseArchive(nullptr), kZipBadArguments);
    archive = OpenArchive(Fixture("python.zip"));
    EXPECT_NE(archive, nullptr) << "closing frees the reader";
    CloseArchive(archive);
}

} // namespace
