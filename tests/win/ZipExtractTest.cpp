/*
 * Checks the Windows ZIP extraction API under Wine by running it over fixture archives and over
 * archives built on the fly, then reading back what lands on disk. Small helpers turn a fixture
 * name into a Z: path, read a file's three timestamps as 100-nanosecond ticks, list a folder
 * without "." and "..", and test for folders. Tests cover whole-archive extraction through
 * ExtractArchive and the handle calls used in order: OpenArchive, SetExtractFolder, ExtractEntry
 * or DescribeEntry, then CloseArchive. The handle tests depend on one open reader at a time, and
 * LastZipResult reports the code of the latest call.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <set>

#include "install/ShellPaths.h"
#include "net/ZipArchive.h"
#include "tests/portable/ZipBuilder.h"
#include "tests/win/TestSupport.h"

namespace {

// The build writes the archives on the Linux side; Wine shows that file system as drive Z:.
std::wstring Fixture(const char* name) {
    // The fixture folder macro is joined directly to the name, so it must end with a separator.
    // The path starts at the Unix root, so prefixing "Z:" gives a full drive path.
    std::string path = std::string(MORVANE_ZIP_FIXTURES) + name;
    std::wstring wide = L"Z:";
    // Each byte is widened as it stands, with no UTF-8 decoding, so only ASCII fixture paths map
    // correctly. Forward slashes become backslashes.
    for (char c : path) wide.push_back(c == '/' ? L'\\' : static_cast<wchar_t>(c));
    return wide;
}

// Joins the two 32-bit halves into one tick count, so times compare as plain integers.
uint64_t Ticks(const FILETIME& time) { return static_cast<uint64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime; }
// Shifts Unix seconds onto the FILETIME epoch, then scales to 100-nanosecond ticks. For example, 0
// seconds gives 116444736000000000.
uint64_t FromUnix(int64_t seconds) { return (static_cast<uint64_t>(seconds) + 11644473600ull) * 10000000ull; }

// Plain tick counts. Zero means the file could not be opened or read, and no expected time below
// is zero.
struct Times {
    uint64_t creation = 0, access = 0, modification = 0;
};

Times TimesOf(const std::wstring& path) {
    Times times;
    // FILE_READ_ATTRIBUTES is enough for GetFileTime. FILE_FLAG_BACKUP_SEMANTICS lets the same
    // call open folders as well as files.
    ScopedFile file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    FILETIME creation{}, access{}, modification{};
    if (file && GetFileTime(file.Get(), &creation, &access, &modification))
        times = {Ticks(creation), Ticks(access), Ticks(modification)};
    return times;
}

// The folder must end with a backslash because "*" is appended directly. A missing folder gives an
// empty set, and a set makes comparisons independent of order.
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
    // INVALID_FILE_ATTRIBUTES has every bit set, including the directory bit, so it must be ruled
    // out first.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

TEST(ZipExtract, InfoZipAnd7ZipTreesWithNamesAttributesAndTimes) {
    // Each of the three archives must produce the same tree, so each expectation carries the
    // archive name to show which one failed.
    for (const char* archive : {"infozip.zip", "sevenzip.zip", "junk-prefix.zip"}) {
        ScratchFolder scratch;
        // None of these nested folders exist yet, so the call must create the whole chain.
        std::wstring out = scratch.Path() + L"made\\on\\demand";
        ASSERT_TRUE(ExtractArchive(out, Fixture(archive))) << archive;
        // The target was given without a trailing separator, so one is added here before building
        // file paths.
        out += L"\\";
        EXPECT_EQ(ReadWholeFile(out + L"hello.txt"), Repeat("Hello, zip.\n", 300)) << archive;
        EXPECT_EQ(ReadWholeFile(out + L"sub\\deep\\data.bin").size(), 70000u) << archive;
        EXPECT_EQ(ReadWholeFile(out + L"\x4E2D\x6587\\\x540D\x5B57.txt"), "\xE4\xB8\xAD\xE6\x96\x87\xE5\x86\x85\xE5\xAE\xB9\n")
            << archive;
        EXPECT_TRUE(PathExists(out + L"empty.txt")) << archive;
        EXPECT_TRUE(GetFileAttributesW((out + L"readonly.txt").c_str()) & FILE_ATTRIBUTE_READONLY) << archive;
        // Checks that the read-only bit is taken from the entry and not applied to every file.
        EXPECT_FALSE(GetFileAttributesW((out + L"hello.txt").c_str()) & FILE_ATTRIBUTE_READONLY) << archive;
        if (std::string(archive) != "sevenzip.zip") // 7-Zip writes NTFS times, not "UT": only the DOS time
            EXPECT_EQ(TimesOf(out + L"hello.txt").modification, FromUnix(1600000000)) << archive;
    }
}

TEST(ZipExtract, ExtendedTimestampWithModificationTimeOnly) {
    ScratchFolder scratch;
    // python.zip is also the fixture for the handle tests below, where it holds four entries.
    ASSERT_TRUE(ExtractArchive(scratch.Path(), Fixture("python.zip")));
    // The DOS time 2001-02-03 04:05:06 is local time.
    FILETIME local{}, dos{};
    SYSTEMTIME written{2001, 2, 0, 3, 4, 5, 6, 0};
    SystemTimeToFileTime(&written, &local);
    // Converts the local DOS stamp to UTC, which is the form GetFileTime reports.
    LocalFileTimeToFileTime(&local, &dos);
    Times times = TimesOf(scratch.Path() + L"ut-mod.txt");
    EXPECT_EQ(times.modification, FromUnix(1234567890));
    // ut-mod.txt's extended field carries only a modification time, so its access time falls back
    // to the DOS stamp.
    EXPECT_EQ(times.access, Ticks(dos));
    Times all = TimesOf(scratch.Path() + L"ut-all.txt");
    EXPECT_EQ(all.modification, FromUnix(1111111111));
    EXPECT_EQ(all.access, FromUnix(1222222222));
    EXPECT_EQ(ReadWholeFile(scratch.Path() + L"ut-all.txt"), "three times\n");
    // A folder entry with no files still produces a folder.
    EXPECT_TRUE(IsFolder(scratch.Path() + L"emptydir"));
}

// Wine gives a process the zone of its Unix TZ variable, so CTest runs this suite once more with
// TZ set to a zone with daylight saving (win_tests_dst_zone); in a zone without it there is
// nothing to see, and the suite skips unless that run asks for it.
TEST(ZipExtractInZone, DosTimesFollowTheDaylightSavingRuleOfTheirDate) {
    TIME_ZONE_INFORMATION zone{};
    // TIME_ZONE_ID_UNKNOWN, a zero DaylightDate month, or a zero DaylightBias each mean the zone
    // never switches, so both test dates would give the same result.
    bool daylightSaving = GetTimeZoneInformation(&zone) != TIME_ZONE_ID_UNKNOWN && zone.DaylightDate.wMonth != 0 &&
                          zone.DaylightBias != 0;
    if (!daylightSaving) {
        // GetEnvironmentVariableW with a null buffer returns 0 only when the variable is absent.
        // If the daylight-saving run set it, a zone without daylight saving fails here instead of
        // skipping unnoticed.
        ASSERT_EQ(GetEnvironmentVariableW(L"MORVANE_DST_ZONE", nullptr, 0), 0u)
            << "this run needs a zone with daylight saving (TZ)";
        GTEST_SKIP() << "the zone has no daylight saving";
    }
    // Mid-January and mid-July, noon local time: one in summer time, one not, whatever today is.
    bool northern = zone.DaylightDate.wMonth < zone.StandardDate.wMonth;
    struct Case {
        const char* name;
        WORD month;
        bool summer;
    } cases[] = {{"january.txt", 1, !northern}, {"july.txt", 7, northern}};
    std::vector<ZipBuildEntry> entries;
    for (const Case& c : cases)
        entries.push_back({.name = c.name, .data = c.name, .dosTime = 12 << 11,
                           .dosDate = static_cast<uint16_t>((40 << 9) | (c.month << 5) | 15)});
    ScratchFolder scratch;
    std::wstring archive = scratch.Path() + L"seasons.zip";
    // BuildZip returns the archive bytes as a string, and WriteTextFile stores them unchanged.
    ASSERT_TRUE(WriteTextFile(archive, BuildZip(entries)));
    ASSERT_TRUE(ExtractArchive(scratch.Path() + L"out", archive));
    for (const Case& c : cases) {
        // Same wall-clock time as the DOS stamp above: year offset 40, the given month, day 15,
        // noon.
        SYSTEMTIME noon{2020, c.month, 0, 15, 12, 0, 0, 0};
        FILETIME local{};
        ASSERT_TRUE(SystemTimeToFileTime(&noon, &local));
        // UTC = local time + bias, in minutes.
        int64_t bias = zone.Bias + (c.summer ? zone.DaylightBias : zone.StandardBias);
        // A negative bias converted to uint64_t wraps, but the addition wraps back, so the tick
        // count still drops by the right amount.
        uint64_t expected = Ticks(local) + static_cast<uint64_t>(bias * 60 * 10000000ll);
        Times times = TimesOf(scratch.Path() + L"out\\" + std::wstring(c.name, c.name + strlen(c.name)));
        EXPECT_EQ(times.modification, expected) << c.name;
        // Both times must match, so the DOS stamp also sets the creation time when the entry
        // carries nothing else.
        EXPECT_EQ(times.creation, expected) << c.name;
    }
}

TEST(ZipExtract, HostileNamesLandInsideTheFolder) {
    // Deep enough that a name climbing three levels still lands in the scratch folder.
    ScratchFolder scratch;
    // Three spare levels sit above the target, so a name that escaped would show up in one of the
    // listings below.
    std::wstring inner = scratch.Path() + L"1\\2\\3\\inner\\";
    ASSERT_TRUE(ExtractArchive(inner, Fixture("hostile.zip")));
    // Each level must hold only the next folder down, which proves nothing was written beside or
    // above the target.
    EXPECT_EQ(Listing(scratch.Path()), std::set<std::wstring>{L"1"});
    EXPECT_EQ(Listing(scratch.Path() + L"1\\"), std::set<std::wstring>{L"2"});
    EXPECT_EQ(Listing(scratch.Path() + L"1\\2\\"), std::set<std::wstring>{L"3"});
    EXPECT_EQ(Listing(scratch.Path() + L"1\\2\\3\\"), std::set<std::wstring>{L"inner"});
    EXPECT_EQ(Listing(inner),
              (std::set<std::wstring>{L"x1.txt", L"x2.txt", L"x3.txt", L"x4.txt", L"b5.txt", L"y6.txt", L"x7.txt",
                                      L"x8.txt", L"x9.txt", L"x10.txt", L"server", L"ok", L"x12.txt", L"x13.txt", L"d",
                                      L"x15.txt", L"x16.txt", L"x17.txt", L"e", L"f", L"x20.txt"}));
    // Each file holds its own entry name as content, so the content shows which entry landed at
    // this path.
    EXPECT_EQ(ReadWholeFile(inner + L"x1.txt"), "../../x1.txt");
    EXPECT_EQ(ReadWholeFile(inner + L"y6.txt"), "x/../../y6.txt");
    // A name starting with two backslashes keeps its parts as ordinary folders inside the target.
    EXPECT_EQ(ReadWholeFile(inner + L"server\\share\\x11.txt"), "\\\\server\\share\\x11.txt");
    EXPECT_EQ(ReadWholeFile(inner + L"ok\\inside.txt"), "ok/inside.txt");
    // Components made only of three or more dots are dropped, so this file lands at the top.
    EXPECT_EQ(ReadWholeFile(inner + L"x12.txt"), "...\\x12.txt");
    EXPECT_EQ(ReadWholeFile(inner + L"x13.txt"), ".../.../x13.txt");
    EXPECT_EQ(ReadWholeFile(inner + L"d\\x14.txt"), "d/.../.../x14.txt");
    EXPECT_EQ(ReadWholeFile(inner + L"e\\x18.txt"), "e\\.. .\\x18.txt");
    // Trailing dots and spaces are trimmed from each component, so "f. " becomes f and "g.."
    // becomes g.
    EXPECT_EQ(ReadWholeFile(inner + L"f\\g\\x19.txt"), "f. /g../x19.txt. ");
    EXPECT_EQ(ReadWholeFile(inner + L"x20.txt"), "....\\....\\....\\x20.txt");
}

TEST(ZipExtract, NamesThatWindowsWouldTakeOutsideStayInside) {
    // Names the climb rules leave alone but Windows reads as a climb, as files and as folders.
    ScratchFolder scratch;
    // Two levels above the target leave room to catch a climb of one or two folders.
    std::wstring inner = scratch.Path() + L"1\\2\\inner\\";
    std::vector<ZipBuildEntry> entries{
        {.name = "a/.. /up1.txt", .data = "1"},
        {.name = "b/...\\..\\up2.txt", .data = "2"},
        {.name = "c/.. ./up3.txt", .data = "3"},
        {.name = ".../up4.txt", .data = "4"},
        {.name = "...\\...\\up5.txt", .data = "5"},
        {.name = ".../updir/", .data = ""},
        {.name = "g/...\\.../updir2/", .data = ""},
        {.name = "fine.txt", .data = "fine"},
    };
    std::wstring archive = scratch.Path() + L"odd.zip";
    ASSERT_TRUE(WriteTextFile(archive, BuildZip(entries)));
    ASSERT_TRUE(ExtractArchive(inner, archive));
    // odd.zip appears because the archive itself is written into the scratch folder.
    EXPECT_EQ(Listing(scratch.Path()), (std::set<std::wstring>{L"1", L"odd.zip"}));
    EXPECT_EQ(Listing(scratch.Path() + L"1\\"), std::set<std::wstring>{L"2"});
    EXPECT_EQ(Listing(scratch.Path() + L"1\\2\\"), std::set<std::wstring>{L"inner"});
    // "b" is missing because the ".." in its name climbs back out of b before up2.txt is placed.
    // The dot-only components of up4, up5 and updir vanish, leaving them at the top.
    EXPECT_EQ(Listing(inner), (std::set<std::wstring>{L"a", L"up2.txt", L"c", L"up4.txt", L"up5.txt", L"updir", L"g",
                                                       L"fine.txt"}));
    // The component ".. " is dropped rather than read as a climb, so up1.txt stays under a.
    EXPECT_EQ(ReadWholeFile(inner + L"a\\up1.txt"), "1");
    EXPECT_EQ(ReadWholeFile(inner + L"up5.txt"), "5");
    EXPECT_TRUE(IsFolder(inner + L"g\\updir2"));
    EXPECT_EQ(ReadWholeFile(inner + L"fine.txt"), "fine");
}

TEST(ZipExtract, CallerNamesThatWindowsWouldTakeOutsideAreRefused) {
    ScratchFolder scratch;
    std::wstring base = scratch.Path() + L"1\\2\\base\\";
    ASSERT_TRUE(CreateFolderPath(base));
    // Index 2 is the folder "emptydir/" and index 3 is "deflated.txt", as the constants below
    // note.
    ZipHandle archive = OpenArchive(Fixture("python.zip"));
    ASSERT_NE(archive, nullptr);
    ASSERT_EQ(SetExtractFolder(archive, base), kZipOk);
    const int file = 3, folder = 2; // "deflated.txt" and "emptydir/"
    struct Case {
        int index;
        const wchar_t* name;
    } cases[] = {
        {file, L"..\\up.txt"},
        {file, L"...\\up.txt"},
        {file, L"sub\\...\\...\\up.txt"},
        {file, L".. \\up.txt"},
        {file, L"sub/..../up.txt"},
        {file, L"sub\\. .\\..\\up.txt"},
        {file, L"here.txt."},
        {folder, L"...\\updir\\"},
        {folder, L"sub\\...\\...\\updir\\"},
    };
    // Names given by the caller are refused outright with kZipCannotOpen rather than rewritten the
    // way archive names are. That includes a trailing dot that Windows would strip.
    for (const Case& c : cases) EXPECT_EQ(ExtractEntry(archive, c.index, c.name), kZipCannotOpen) << c.name;
    // The plain forms of the same names are taken.
    EXPECT_EQ(ExtractEntry(archive, file, L"sub\\in.txt"), kZipOk);
    EXPECT_EQ(ExtractEntry(archive, folder, L"sub\\indir\\"), kZipOk);
    EXPECT_EQ(CloseArchive(archive), kZipOk);
    // The listings show that none of the refused names wrote anything at any level.
    EXPECT_EQ(Listing(scratch.Path()), std::set<std::wstring>{L"1"});
    EXPECT_EQ(Listing(scratch.Path() + L"1\\"), std::set<std::wstring>{L"2"});
    EXPECT_EQ(Listing(scratch.Path() + L"1\\2\\"), std::set<std::wstring>{L"base"});
    EXPECT_EQ(Listing(base), std::set<std::wstring>{L"sub"});
    EXPECT_EQ(Listing(base + L"sub\\"), (std::set<std::wstring>{L"in.txt", L"indir"}));
}

TEST(ZipExtract, EmptyArchiveLongCommentAndBadArguments) {
    ScratchFolder scratch;
    std::wstring out = scratch.Path() + L"empty";
    EXPECT_TRUE(ExtractArchive(out, Fixture("empty.zip")));
    // An archive with no entries still creates the target folder, and leaves it empty.
    EXPECT_TRUE(IsFolder(out));
    EXPECT_TRUE(Listing(out + L"\\").empty());

    EXPECT_TRUE(ExtractArchive(scratch.Path() + L"c", Fixture("comment-max.zip")));
    // The file can only be found if the end record is located behind the archive comment.
    EXPECT_EQ(ReadWholeFile(scratch.Path() + L"c\\in-commented.txt"), "found past the comment\n");

    EXPECT_FALSE(ExtractArchive(L"", Fixture("empty.zip")));
    EXPECT_FALSE(ExtractArchive(out, L""));
    EXPECT_FALSE(ExtractArchive(scratch.Path() + L"never", scratch.Path() + L"missing.zip"));
    // A failed open must not leave the target folder behind.
    EXPECT_FALSE(PathExists(scratch.Path() + L"never"));
    ASSERT_TRUE(WriteTextFile(scratch.Path() + L"not.zip", "just text"));
    EXPECT_FALSE(ExtractArchive(scratch.Path() + L"n", scratch.Path() + L"not.zip"));
    // Text that is not a ZIP fails at open, and LastZipResult reports that code.
    EXPECT_EQ(LastZipResult(), kZipCannotOpen);
}

TEST(ZipExtract, EncryptedEntryLeavesTheTargetAlone) {
    ScratchFolder scratch;
    ASSERT_TRUE(WriteTextFile(scratch.Path() + L"secret.txt", "older version"));
    // Extraction still reports success overall when an encrypted entry is skipped.
    ASSERT_TRUE(ExtractArchive(scratch.Path(), Fixture("encrypted.zip")));
    // The encrypted entry is skipped without deleting or truncating a file of the same name.
    EXPECT_EQ(ReadWholeFile(scratch.Path() + L"secret.txt"), "older version");
    EXPECT_EQ(ReadWholeFile(scratch.Path() + L"plain.txt"), "plain text\n");
}

// The offset of the n-th header with the signature (local "PK\3\4", central "PK\1\2").
size_t NthHeader(const std::string& archive, const char* signature, int n) {
    // n counts from zero. The search matches the four bytes anywhere, so entry data must not
    // contain them. Searching again from at + 1 steps past each match.
    size_t at = archive.find(signature);
    while (n-- > 0 && at != std::string::npos) at = archive.find(signature, at + 1);
    return at;
}

TEST(ZipExtract, RefusedEntriesMakeNoFolderAndTouchNoFile) {
    ScratchFolder scratch;
    std::string text = Repeat("some text that compresses well enough ", 3000);
    // The builder flags both headers; the flag is cleared from one of them where named.
    std::vector<ZipBuildEntry> entries{
        {.name = "both/secret.txt", .data = "new", .flags = 1},
        {.name = "local/secret.txt", .data = "new", .flags = 1},   // local header only
        {.name = "central/secret.txt", .data = "new", .flags = 1}, // central header only
        {.name = "old/secret.txt", .data = "new", .flags = 1},     // local header only, over a file
        {.name = "sizes/stored.txt", .data = "stored", .method = 0},
        {.name = "cut/deep/data.txt", .data = text, .cutCompressed = 200}, // fails half-way
        {.name = "plain/ok.txt", .data = "plain"},
    };
    std::string bytes = BuildZip(entries);
    // The central header's flag word starts at offset 8. Clearing its low byte for entries 1 and 3
    // leaves the encryption bit only in their local headers.
    for (int entry : {1, 3}) bytes[NthHeader(bytes, "PK\x01\x02", entry) + 8] = 0;
    // The local header's flag word starts at offset 6. For entry 2, clearing it leaves the bit
    // only in the central header.
    bytes[NthHeader(bytes, "PK\x03\x04", 2) + 6] = 0;
    // Stored data whose compressed size differs from its size, in both headers.
    bytes[NthHeader(bytes, "PK\x03\x04", 4) + 18] ^= 1;
    bytes[NthHeader(bytes, "PK\x01\x02", 4) + 20] ^= 1;
    std::wstring archive = scratch.Path() + L"refused.zip";
    ASSERT_TRUE(WriteTextFile(archive, bytes));
    std::wstring out = scratch.Path() + L"out\\";
    // A file already at old/secret.txt lets the test check that a refused entry leaves it
    // untouched.
    ASSERT_TRUE(CreateFolderPath(out + L"old"));
    ASSERT_TRUE(WriteTextFile(out + L"old\\secret.txt", "older version"));

    ASSERT_TRUE(ExtractArchive(out, archive));
    // Refused entries create no folder, and the folders of the entry that broke part-way are not
    // left behind either.
    EXPECT_EQ(Listing(out), (std::set<std::wstring>{L"old", L"plain"}));
    EXPECT_EQ(Listing(out + L"old\\"), std::set<std::wstring>{L"secret.txt"});
    EXPECT_EQ(ReadWholeFile(out + L"old\\secret.txt"), "older version");
    EXPECT_EQ(ReadWholeFile(out + L"plain\\ok.txt"), "plain");
}

TEST(ZipExtract, ExtractingAgainReplacesReadOnlyHiddenAndSystemFiles) {
    ScratchFolder scratch;
    constexpr DWORD kReadOnly = FILE_ATTRIBUTE_READONLY, kHidden = FILE_ATTRIBUTE_HIDDEN, kSystem = FILE_ATTRIBUTE_SYSTEM;
    constexpr DWORD kProtecting = kReadOnly | kHidden | kSystem;
    struct Case {
        const char* name;
        DWORD damagedWith;  // the attributes the earlier copy carries
        // With the MS-DOS host in versionMadeBy, the low byte holds DOS attribute bits: 0x01
        // read-only, 0x02 hidden, 0x04 system, 0x20 archive. So 0x26 carries hidden and system.
        uint32_t stored;    // the attributes the entry carries (MS-DOS host)
    } cases[] = {
        {"read-only.txt", kReadOnly, 0x20},
        {"hidden.txt", kHidden, 0x20},
        {"system.txt", kSystem, 0x20},
        {"all.txt", kProtecting, 0x20},
        {"stays-read-only.txt", kReadOnly, 0x21}, // the entry is read-only itself: the second extraction
        {"stays-hidden.txt", kHidden | kSystem, 0x26},
    };
    std::vector<ZipBuildEntry> entries;
    for (const Case& c : cases)
        entries.push_back({.name = c.name, .data = "fresh", .versionMadeBy = 0x0014, .externalAttributes = c.stored});
    std::wstring archive = scratch.Path() + L"plugin.zip";
    ASSERT_TRUE(WriteTextFile(archive, BuildZip(entries)));
    std::wstring out = scratch.Path() + L"out\\";
    ASSERT_TRUE(CreateFolderPath(out));
    auto wide = [](const char* name) { return std::wstring(name, name + strlen(name)); };
    for (const Case& c : cases) {
        std::wstring file = out + wide(c.name);
        ASSERT_TRUE(WriteTextFile(file, "damaged")) << c.name;
        ASSERT_TRUE(SetFileAttributesW(file.c_str(), c.damagedWith)) << c.name;
        // Confirms the attributes really took effect, so a pass below means the extractor overcame
        // them.
        ASSERT_EQ(GetFileAttributesW(file.c_str()) & kProtecting, c.damagedWith) << c.name;
    }

    ASSERT_TRUE(ExtractArchive(out, archive));
    for (const Case& c : cases) {
        std::wstring file = out + wide(c.name);
        EXPECT_EQ(ReadWholeFile(file), "fresh") << c.name;
        // Only the protecting bits are compared. After replacing the file, each one must match the
        // entry, not the earlier copy.
        EXPECT_EQ(GetFileAttributesW(file.c_str()) & kProtecting, c.stored & kProtecting) << c.name;
    }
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
    // A file already at crc.txt lets the test check that a failed entry removes it instead of
    // leaving it or a partial copy.
    ASSERT_TRUE(WriteTextFile(out + L"crc.txt", "an older crc.txt"));

    ZipHandle archive = OpenArchive(archivePath);
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(SetExtractFolder(archive, out), kZipOk);
    // A truncated compressed stream and a wrong CRC both report kZipInflateFailed.
    EXPECT_EQ(ExtractEntry(archive, 0, L"cut.txt"), kZipInflateFailed);
    EXPECT_EQ(ExtractEntry(archive, 1, L"crc.txt"), kZipInflateFailed);
    EXPECT_EQ(ExtractEntry(archive, 2, L"good.txt"), kZipOk);
    // Only the local header is damaged, so the entry is listed in the central directory but fails
    // on its own local header.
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
    // A second open fails while the first handle is live, and ExtractArchive fails for the same
    // reason.
    EXPECT_EQ(OpenArchive(Fixture("python.zip")), nullptr) << "one reader at a time";
    EXPECT_EQ(LastZipResult(), kZipInUse);
    EXPECT_FALSE(ExtractArchive(scratch.Path(), Fixture("python.zip")));

    ZipEntryDescription entry;
    EXPECT_EQ(DescribeEntry(nullptr, 0, entry), kZipBadArguments);
    EXPECT_EQ(LastZipResult(), kZipBadArguments);
    // Index -1 describes the archive itself: index holds the entry count, here 4, and name stays
    // empty. Valid indices are therefore 0 through 3.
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
    // An absolute name ignores the extraction folder.
    EXPECT_EQ(ExtractEntry(archive, 3, scratch.Path() + L"abs\\d.txt"), kZipOk);
    EXPECT_EQ(ReadWholeFile(scratch.Path() + L"abs\\d.txt").size(), 50000u);
    // A relative name that climbs out is refused.
    EXPECT_EQ(ExtractEntry(archive, 3, L"..\\escape.txt"), kZipCannotOpen);
    EXPECT_FALSE(PathExists(scratch.Path() + L"escape.txt"));

    EXPECT_EQ(CloseArchive(archive), kZipOk);
    // Closing a null handle is a bad-arguments error, not a no-op success.
    EXPECT_EQ(CloseArchive(nullptr), kZipBadArguments);
    archive = OpenArchive(Fixture("python.zip"));
    // Reopening works only because the earlier close released the single reader.
    EXPECT_NE(archive, nullptr) << "closing frees the reader";
    CloseArchive(archive);
}

} // namespace
