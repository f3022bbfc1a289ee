/*
 * Tests CZipReader and the helpers it uses for names, attributes and times, over archives built in
 * memory by ZipBuilder, fixture archives from other archivers and an optional external corpus.
 * Walk is the shared path: Open, then for each index DescribeEntry and ExtractData into a string
 * sink, keeping each result under the entry's UTF-8 name or, when the description fails, under
 * "#index". Damage comes from patching bytes at the builder's fixed header offsets, so those
 * offsets follow its layout. Times are compared as file-time ticks of 100 ns since 1601, built
 * from Unix seconds by FromUnix.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "tests/portable/ZipBuilder.h"
#include "tests/portable/ZipTestSources.h"

namespace {

// File-time ticks per second.
constexpr uint64_t kTicks = 10000000;
// Seconds from 1601-01-01 to 1970-01-01, in ticks.
constexpr uint64_t kEpoch1970 = 11644473600ull * kTicks;

// Negative seconds wrap in the cast, and the sum wraps back: -5 gives kEpoch1970 - 5 * kTicks.
uint64_t FromUnix(int64_t seconds) { return kEpoch1970 + static_cast<uint64_t>(seconds) * kTicks; }

// Encodes each UTF-16 unit by itself in one to three bytes; for example U+00E9 becomes C3 A9.
std::string Utf8(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Widens each byte to one unit, which is right only for ASCII.
std::u16string Units(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// Every entry's name and data, or the result code instead of the data.
struct Walked {
    // Any nonzero open result leaves files and entries empty.
    uint32_t openResult = kZipOk;
    std::map<std::string, std::string> files; // name -> data, or "!<code>" for a failed entry
    // Only entries whose description succeeded, in index order.
    std::vector<ZipEntryInfo> entries;
};

Walked Walk(const std::string& archive) {
    CMemorySource source(archive);
    CZipReader reader(source);
    Walked walked;
    walked.openResult = reader.Open();
    if (walked.openResult) return walked;
    for (int i = 0; i < reader.EntryCount(); ++i) {
        ZipEntryInfo info;
        uint32_t result = reader.DescribeEntry(i, info);
        if (result) {
            // A failed description gives no name, so the key is the index, for example "#0" mapped
            // to "!<code>".
            walked.files["#" + std::to_string(i)] = "!" + std::to_string(result);
            continue;
        }
        walked.entries.push_back(info);
        CStringSink sink;
        result = reader.ExtractData(i, sink);
        // A later entry with the same UTF-8 name replaces the earlier one in files.
        walked.files[Utf8(info.name)] = result ? "!" + std::to_string(result) : sink.text;
    }
    return walked;
}

// Each stored name is cleaned and must then pass IsPlainRelativeName, so the sanitiser's output is
// always something the plain-name rule accepts.
TEST(ZipNames, SanitisedNamesStayBelowTheFolder) {
    struct Case {
        const char16_t* stored;
        const char16_t* sanitised;
    } cases[] = {
        {u"a/b.txt", u"a/b.txt"},
        {u"../../x", u"x"},              // climbs two folders up: the file lands in the folder itself
        {u"C:\\x", u"x"},                // drive letter and backslash
        {u"/x", u"x"},
        {u"a/../b", u"b"},
        {u"x/../../y", u"y"},            // the climb rule alone leaves "../y"
        {u"../x", u"x"},
        {u"..\\x", u"x"},
        {u"..", u""},
        {u"../..", u""},
        {u"a/b/../..", u""},
        {u"c:/../x", u"x"},
        {u";:\\x", u"x"},
        {u"1:x", u"x"},
        {u"C:C:\\/..\\x", u"x"},
        {u"\\\\server\\share\\x", u"server\\share\\x"},
        {u"a\\..\\b/../c", u"c"},
        {u"a/..", u"a/"},                // ends in the folder itself
        {u"..x/y", u"..x/y"},
        {u"a/b/", u"a/b/"},              // a folder keeps its trailing separator
        // Components that Windows alters when it opens the path: trailing dots and spaces go, and
        // one of dots only would become "..".
        {u"...\\x", u"x"},
        {u".../x", u"x"},
        {u".../.../x", u"x"},
        {u"...\\...\\...\\x", u"x"},
        {u"....//x", u"x"},
        {u"d/.../.../x", u"d/x"},
        {u"d\\...\\x", u"d\\x"},
        {u"../.../x", u"x"},             // mixed with "..": both kinds go
        {u".../../x", u"x"},
        {u"...\\..\\x", u"x"},
        {u".../..\\x", u"x"},
        {u"... /x", u"x"},               // with spaces
        {u". ./x", u"x"},
        {u"e\\.. .\\x", u"e\\x"},
        {u" /x", u"x"},
        {u"x..\\y", u"x\\y"},
        {u"f. /g../h. ", u"f/g/h"},
        {u"./x", u"x"},
        {u"a//b", u"a/b"},
        {u"a/...", u"a/"},
        {u"...", u""},
        {u".../C:/x", u"x"},             // a drive brought to the front by the cleaning
        {u".../\\x", u"x"},
    };
    for (const Case& c : cases) {
        std::u16string sanitised = SanitizeEntryName(c.stored);
        EXPECT_EQ(Utf8(sanitised), Utf8(c.sanitised)) << Utf8(c.stored);
        EXPECT_TRUE(IsPlainRelativeName(sanitised)) << Utf8(c.stored);
    }
}

// Accepts a name only when Windows would open it as written below the folder: no root or drive, no
// empty component between separators, and no component that is all dots or ends in a dot or space.
// The empty name and a trailing separator are allowed.
TEST(ZipNames, PlainRelativeNamesAreTakenAsWritten) {
    struct Case {
        const char16_t* name;
        bool plain;
    } cases[] = {
        {u"a.txt", true},
        {u"a/b\\c.txt", true},
        {u"dir/", true},
        {u"", true},                     // the folder itself
        {u"..x/.y/a.b", true},
        {u" lead", true},                // Windows keeps leading spaces
        {u"..", false},
        {u"../x", false},
        {u"a/../x", false},
        {u".", false},
        {u"./x", false},
        {u"...", false},
        {u"...\\x", false},
        {u"a/.../x", false},
        {u"a. /x", false},
        {u"a/x.", false},
        {u"a/x ", false},
        {u"a//x", false},
        {u"/x", false},
        {u"\\x", false},
        {u"C:x", false},
        {u"C:\\x", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsPlainRelativeName(c.name), c.plain) << Utf8(c.name);
}

// The high byte of madeBy is the host system. MS-DOS and NTFS take the low byte's DOS attributes
// as they are. Unix takes the mode from the upper 16 bits, adds the archive bit, and marks
// read-only when the owner has no write bit. An OS X entry with no mode at all comes out
// read-only.
TEST(ZipNames, AttributesByHostSystem) {
    struct Case {
        uint16_t madeBy;
        uint32_t external;
        uint32_t attributes;
    } cases[] = {
        {0x0014, 0x21, kZipAttrArchive | kZipAttrReadOnly},           // MS-DOS
        {0x0B14, 0x16, kZipAttrHidden | kZipAttrSystem | kZipAttrDirectory}, // NTFS
        {0x0E14, 0x08, 0},                                            // VFAT: the volume bit is dropped
        {0x0714, 0x20, kZipAttrArchive},
        {0x031E, 0100644u << 16, kZipAttrArchive},                    // Unix file, owner may write
        {0x031E, 0100444u << 16, kZipAttrArchive | kZipAttrReadOnly},
        {0x031E, (040755u << 16) | 0x10, kZipAttrArchive | kZipAttrDirectory},
        {0x1314, 0, kZipAttrArchive | kZipAttrReadOnly},              // OS X, no mode at all
    };
    // madeBy is printed in hex so the host byte can be read from a failure.
    for (const Case& c : cases) EXPECT_EQ(EntryAttributes(c.madeBy, c.external), c.attributes) << std::hex << c.madeBy;
}

// DOS dates hold years since 1980, month and day; DOS times hold hour, minute and seconds halved.
// So 15 in the seconds field is 30 s, and 29 is 58 s.
TEST(ZipTimes, DosAndUnixTimes) {
    // 2020-06-15 12:30:30 and 1980-01-01 00:00:00.
    EXPECT_EQ(DosDateTimeToFileTime((40 << 9) | (6 << 5) | 15, (12 << 11) | (30 << 5) | 15), FromUnix(1592224230));
    EXPECT_EQ(DosDateTimeToFileTime((0 << 9) | (1 << 5) | 1, 0), FromUnix(315532800));
    // A leap day, 2024-02-29 23:59:58, two seconds before 1709251200.
    EXPECT_EQ(DosDateTimeToFileTime((44 << 9) | (2 << 5) | 29, (23 << 11) | (59 << 5) | 29), FromUnix(1709251198));
    EXPECT_GT(DosDateTimeToFileTime(0xFFFF, 0xFFFF), 0u); // nonsense fields give some time, no overflow
    // No zone is applied, so Unix time 0 is exactly the 1970 epoch.
    EXPECT_EQ(UnixTimeToFileTime(0), kEpoch1970);
    EXPECT_EQ(UnixTimeToFileTime(-1), kEpoch1970 - kTicks);
}

// A comment shifts the end record away from the file's end; a prefix shifts everything the
// recorded offsets point at.
TEST(ZipEndRecord, FoundPastTheLongestCommentAndAfterLeadingData) {
    std::vector<ZipBuildEntry> entries{{.name = "a.txt", .data = "alpha"}};
    // From no comment up to 65535, the most the 16-bit length field holds.
    for (size_t comment : {0u, 1u, 1020u, 1030u, 2000u, 65535u}) {
        Walked walked = Walk(BuildZip(entries, std::string(comment, 'c')));
        EXPECT_EQ(walked.openResult, kZipOk) << comment;
        EXPECT_EQ(walked.files["a.txt"], "alpha") << comment;
    }
    // A record further from the end than the longest comment allows is not searched for.
    EXPECT_EQ(Walk(BuildZip(entries, std::string(65535, 'c')) + "x").openResult, kZipCannotOpen);

    // With 777 junk bytes in front, every recorded offset is 777 short; extraction works only if
    // the reader finds the shift, which PrefixBytes reports.
    CMemorySource source(BuildZip(entries, "", std::string(777, 'j')));
    CZipReader reader(source);
    ASSERT_EQ(reader.Open(), kZipOk);
    EXPECT_EQ(reader.PrefixBytes(), 777u);
    CStringSink sink;
    EXPECT_EQ(reader.ExtractData(0, sink), kZipOk);
    EXPECT_EQ(sink.text, "alpha");
}

TEST(ZipEndRecord, Zip64RecordsBeforeTheEndRecord) {
    std::string archive = BuildZip({{.name = "a.txt", .data = "alpha"}});
    // Without a comment the end record is the final 22 bytes.
    std::string record = archive.substr(archive.size() - 22);
    archive.resize(archive.size() - 22);
    std::string zip64;
    // A ZIP64 end record of 56 bytes and a locator of 20 bytes, both zero after their signatures,
    // so nothing in them can be used.
    Put32(zip64, 0x06064b50);
    zip64 += std::string(52, '\0');
    Put32(zip64, 0x07064b50);
    zip64 += std::string(16, '\0');
    // Small enough for the 32-bit fields: the directory ends where the ZIP64 records start.
    Walked walked = Walk(archive + zip64 + record);
    EXPECT_EQ(walked.openResult, kZipOk);
    EXPECT_EQ(walked.files["a.txt"], "alpha");
    // Saturated fields: the real values are only in the ZIP64 record.
    std::string saturated = record;
    // Offset 16 of the end record is the directory's offset; all ones there means the real value
    // is only in ZIP64, which the reader refuses.
    saturated.replace(16, 4, std::string(4, '\xFF'));
    EXPECT_EQ(Walk(archive + zip64 + saturated).openResult, kZipCannotOpen);
}

TEST(ZipEndRecord, SignatureTooCloseToTheEndIsCommentText) {
    // After the signature only 8 bytes follow, too few for a 22-byte record, so the search passes
    // over it.
    std::string archive = BuildZip({{.name = "a.txt", .data = "alpha"}}, "PK\x05\x06" "tail");
    EXPECT_EQ(Walk(archive).openResult, kZipOk);
}

TEST(ZipEndRecord, RejectedRecords) {
    std::string good = BuildZip({{.name = "a.txt", .data = "alpha"}});
    // The patch offsets below count from the end record's start: 4 and 6 are disk numbers, 8 is
    // this disk's entry count, 12 the directory size, 16 the directory offset.
    size_t record = good.size() - 22;
    auto patched = [&](size_t at, std::string bytes) {
        std::string archive = good;
        archive.replace(record + at, bytes.size(), bytes);
        return archive;
    };
    struct Case {
        const char* what;
        std::string archive;
    } cases[] = {
        {"empty file", ""},
        {"shorter than a record", good.substr(record + 1)},
        {"no signature", std::string(5000, 'z')},
        {"disk number", patched(4, std::string("\x01\x00", 2))},
        {"directory disk", patched(6, std::string("\x01\x00", 2))},
        {"entry counts differ", patched(8, std::string("\x02\x00", 2))},
        {"directory past the record", patched(16, std::string("\xFF\xFF\x00\x00", 4))},
        {"directory size past the record", patched(12, std::string("\x00\x00\x01\x00", 4))},
    };
    for (const Case& c : cases) EXPECT_EQ(Walk(c.archive).openResult, kZipCannotOpen) << c.what;
}

// Stored and deflated copies of the same long text, plus empty entries of both methods.
TEST(ZipEntries, StoredAndDeflatedDataInBlocks) {
    std::string big;
    for (int i = 0; i < 50000; ++i) big += std::to_string(i * 7919 % 1000);
    std::vector<ZipBuildEntry> entries{
        {.name = "stored.txt", .data = big, .method = 0},
        {.name = "deflated.txt", .data = big},
        {.name = "empty-stored", .data = "", .method = 0},
        {.name = "empty-deflated", .data = ""},
    };
    CMemorySource source(BuildZip(entries));
    CZipReader reader(source);
    ASSERT_EQ(reader.Open(), kZipOk);
    ZipEntryInfo info;
    // Index -1 describes the position past the last entry: its index is the entry count and its
    // name is empty.
    ASSERT_EQ(reader.DescribeEntry(-1, info), kZipOk);
    EXPECT_EQ(info.index, 4);
    EXPECT_EQ(info.name, u"");
    for (int i = 0; i < 4; ++i) {
        CStringSink sink;
        EXPECT_EQ(reader.ExtractData(i, sink), kZipOk) << i;
        EXPECT_EQ(sink.text, entries[i].data) << i;
        // Data goes to the sink one kZipBlockSize block at a time, rounded up; empty entries are
        // not checked for writes.
        if (!sink.text.empty()) EXPECT_EQ(sink.writes, (big.size() + kZipBlockSize - 1) / kZipBlockSize);
    }
    ASSERT_EQ(reader.DescribeEntry(1, info), kZipOk);
    EXPECT_EQ(info.name, u"deflated.txt");
    EXPECT_EQ(info.uncompressedSize, static_cast<int>(big.size()));
    EXPECT_LT(info.compressedSize, info.uncompressedSize);

    // The same index again is answered from the remembered description.
    size_t reads = source.reads;
    ASSERT_EQ(reader.DescribeEntry(1, info), kZipOk);
    EXPECT_EQ(source.reads, reads);
    // Going back restarts from the first entry.
    ASSERT_EQ(reader.DescribeEntry(0, info), kZipOk);
    EXPECT_EQ(info.name, u"stored.txt");

    // The count itself and anything below -1 are out of range; only -1 is special.
    EXPECT_EQ(reader.DescribeEntry(4, info), kZipBadArguments);
    EXPECT_EQ(reader.DescribeEntry(-2, info), kZipBadArguments);
    CStringSink failing;
    failing.failWrites = true;
    // A sink that refuses writes turns into kZipWriteFailed, not a data error.
    EXPECT_EQ(reader.ExtractData(1, failing), kZipWriteFailed);
}

// Each patch makes one local header field differ from its central copy; local offsets are 3 in the
// signature, 8 method, 14 CRC, 18 compressed size, 22 size, 26 name length, 28 extra length.
TEST(ZipEntries, LocalHeaderChecks) {
    ZipBuildEntry plain{.name = "a.txt", .data = "alpha alpha alpha"};
    std::string good = BuildZip({plain});
    auto patched = [&](size_t at, std::string bytes) {
        std::string archive = good;
        archive.replace(at, bytes.size(), bytes);
        return archive;
    };
    ZipBuildEntry descriptor = plain;
    descriptor.flags = 0x0008;
    std::string withDescriptor = BuildZip({descriptor});
    // Bit 3: the local header may carry zeros where the central one has the facts.
    withDescriptor.replace(14, 12, std::string(12, '\0'));
    ZipBuildEntry bzip2 = plain;
    // The builder writes raw bytes, but both headers name method 12, which the reader does not
    // take.
    bzip2.method = 12;
    ZipBuildEntry longExtra = plain;
    longExtra.localExtra = "xxxx";
    std::string extraPastEnd = BuildZip({longExtra});
    // An extra length of 0xFFFF runs past the file, which is a read failure rather than a header
    // mismatch.
    extraPastEnd.replace(28, 2, std::string("\xFF\xFF", 2));

    struct Case {
        const char* what;
        std::string archive;
        uint32_t result;
    } cases[] = {
        {"intact", good, kZipOk},
        {"data descriptor", withDescriptor, kZipOk},
        {"local signature", patched(3, "\x05"), kZipCorruptHeader},
        {"method differs", patched(8, std::string("\x00", 1)), kZipCorruptHeader},
        {"unsupported method", BuildZip({bzip2}), kZipCorruptHeader},
        {"CRC differs", patched(14, "\x01"), kZipCorruptHeader},
        {"compressed size differs", patched(18, "\x01"), kZipCorruptHeader},
        {"size differs", patched(22, "\x01"), kZipCorruptHeader},
        {"name length differs", patched(26, "\x04"), kZipCorruptHeader},
        {"extra field past the end", extraPastEnd, kZipReadFailed},
    };
    for (const Case& c : cases) {
        CMemorySource source(c.archive);
        CZipReader reader(source);
        ASSERT_EQ(reader.Open(), kZipOk) << c.what;
        ZipEntryInfo info;
        EXPECT_EQ(reader.DescribeEntry(0, info), c.result) << c.what;
    }

    // The local header of an entry that points outside the file.
    std::string outside = good;
    // The first central header; the local header offset sits 42 bytes into it.
    size_t central = outside.find("PK\x01\x02");
    outside.replace(central + 42, 4, std::string("\x00\x00\x00\x10", 4));
    // Open still succeeds; the bad offset shows only when the entry is described.
    EXPECT_EQ(Walk(outside).files["#0"], "!" + std::to_string(kZipCorruptHeader));
    // A central header without its signature.
    std::string badCentral = good;
    // Breaks the central header's signature, again noticed at description rather than at Open.
    badCentral[central + 2] = 'X';
    EXPECT_EQ(Walk(badCentral).files["#0"], "!" + std::to_string(kZipCorruptHeader));
}

TEST(ZipEntries, DataFaults) {
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "line " + std::to_string(i) + "\n";
    // Flag bit 0 marks the entry encrypted.
    ZipBuildEntry encrypted{.name = "e", .data = text, .flags = 1};
    ZipBuildEntry truncated{.name = "t", .data = text, .cutCompressed = 100};
    ZipBuildEntry wrongCrc{.name = "c", .data = text, .crcXor = 1};
    ZipBuildEntry wrongCrcStored{.name = "s", .data = text, .method = 0, .crcXor = 0x80000000};
    // Two bytes that start a deflate block of the reserved type 3.
    ZipBuildEntry invalid{.name = "g", .data = std::string(2, '\xFF'), .method = 0};
    std::string invalidArchive = BuildZip({invalid});
    // Offset 8 is the local method and central offset 10 the central one, so both headers claim
    // deflate over the two raw bytes.
    invalidArchive[8] = 8; // local method: deflate
    invalidArchive[invalidArchive.find("PK\x01\x02") + 10] = 8;

    // The builder flags both headers; either one alone is enough to refuse the entry.
    std::string localOnly = BuildZip({encrypted});
    // Central flags are at offset 8, local flags at offset 6; each patch clears one copy.
    localOnly[localOnly.find("PK\x01\x02") + 8] = 0;
    std::string centralOnly = BuildZip({encrypted});
    centralOnly[6] = 0;
    ZipBuildEntry storedSizes{.name = "z", .data = text, .method = 0};
    std::string sizesDiffer = BuildZip({storedSizes});
    // The same low bit flips in both copies, so the headers agree with each other but not with the
    // uncompressed size of a stored entry.
    sizesDiffer[18] ^= 1; // compressed size, in both headers
    sizesDiffer[sizesDiffer.find("PK\x01\x02") + 20] ^= 1;

    struct Case {
        const char* what;
        std::string archive;
        uint32_t result;
    } cases[] = {
        {"encrypted", BuildZip({encrypted}), kZipEncrypted},
        {"encrypted in the local header only", localOnly, kZipEncrypted},
        {"encrypted in the central header only", centralOnly, kZipEncrypted},
        {"stored with two sizes", sizesDiffer, kZipInflateFailed},
        {"deflate cut short", BuildZip({truncated}), kZipInflateFailed},
        {"deflate CRC mismatch", BuildZip({wrongCrc}), kZipInflateFailed},
        {"stored CRC mismatch", BuildZip({wrongCrcStored}), kZipInflateFailed},
        {"invalid deflate block", invalidArchive, kZipInflateFailed},
    };
    for (const Case& c : cases) {
        Walked walked = Walk(c.archive);
        ASSERT_EQ(walked.openResult, kZipOk) << c.what;
        ASSERT_EQ(walked.files.size(), 1u) << c.what;
        EXPECT_EQ(walked.files.begin()->second, "!" + std::to_string(c.result)) << c.what;
    }

    // Stored data that runs past the end of the file: both headers claim a megabyte.
    std::string archive = BuildZip({{.name = "s", .data = text, .method = 0}});
    const std::string megabyte("\x00\x00\x10\x00\x00\x00\x10\x00", 8);
    archive.replace(18, 8, megabyte);
    archive.replace(archive.find("PK\x01\x02") + 20, 8, megabyte);
    CMemorySource source(archive);
    CZipReader reader(source);
    ASSERT_EQ(reader.Open(), kZipOk);
    CStringSink sink;
    // The headers agree, so the failure comes only when reading the data runs out of file.
    EXPECT_EQ(reader.ExtractData(0, sink), kZipReadFailed);

    // Entries refused from their headers alone, before any data is read: the extractor asks
    // before it touches the target.
    const Case checked[] = {
        cases[0], cases[1], cases[2], cases[3],
        {"intact", BuildZip({{.name = "p", .data = text}}), kZipOk},
        {"deflate cut short: known only from the data", BuildZip({truncated}), kZipOk},
    };
    for (const Case& c : checked) {
        CMemorySource checkedSource(c.archive);
        CZipReader checkedReader(checkedSource);
        ASSERT_EQ(checkedReader.Open(), kZipOk) << c.what;
        EXPECT_EQ(checkedReader.CheckEntryData(0), c.result) << c.what;
    }
}

TEST(ZipEntries, ExtendedTimestampBlock) {
    // Builds a "UT" block: its ID, a declared size, the flag byte, then one 4-byte time per listed
    // value. sizeDelta makes the declared size disagree with the data.
    auto ut = [](uint8_t flags, std::vector<int32_t> times, int sizeDelta = 0) {
        std::string block;
        Put16(block, 0x5455);
        Put16(block, static_cast<uint32_t>(1 + 4 * times.size() + sizeDelta));
        block.push_back(static_cast<char>(flags));
        for (int32_t t : times) Put32(block, static_cast<uint32_t>(t));
        return block;
    };
    std::string other;
    // A block of another ID with 3 data bytes, which the reader has to step over.
    Put16(other, 0x7875);
    Put16(other, 3);
    other += "abc";
    const uint64_t dos = FromUnix(1592224230); // the builder's DOS time, taken as UTC here
    struct Case {
        const char* what;
        std::string extra;
        uint64_t modification, access, creation;
    } cases[] = {
        {"none", "", dos, dos, dos},
        {"modification only", ut(1, {1234567890}), FromUnix(1234567890), dos, dos},
        {"all three", ut(7, {100, 200, 300}), FromUnix(100), FromUnix(200), FromUnix(300)},
        {"access and creation", ut(6, {200, 300}), dos, FromUnix(200), FromUnix(300)},
        {"after another block", other + ut(1, {-5}), FromUnix(-5), dos, dos},
        // The central copy's habit: flags for two times, room for one.
        {"flags name more than it holds", ut(3, {400}), FromUnix(400), dos, dos},
        {"block size past the field", ut(1, {500}, 40), FromUnix(500), dos, dos},
        {"no times after the flags", ut(1, {}), dos, dos, dos},
        {"extra field ends before the flags", ut(1, {700}).substr(0, 4), dos, dos, dos},
    };
    for (const Case& c : cases) {
        ZipBuildEntry entry{.name = "t", .data = "x", .localExtra = c.extra};
        Walked walked = Walk(BuildZip({entry}));
        ASSERT_EQ(walked.entries.size(), 1u) << c.what;
        const ZipEntryInfo& info = walked.entries[0];
        EXPECT_EQ(info.modificationTime, c.modification) << c.what;
        EXPECT_EQ(info.accessTime, c.access) << c.what;
        EXPECT_EQ(info.creationTime, c.creation) << c.what;
    }
}

TEST(ZipEntries, DosTimeGoesThroughTheZoneConversion) {
    CMemorySource source(BuildZip({{.name = "t", .data = "x"}}));
    // The second argument maps a local file time to UTC; here it adds an hour, while Walk passes
    // none and the DOS time is taken unchanged.
    CZipReader reader(source, [](uint64_t local) { return local + 3600 * kTicks; });
    ASSERT_EQ(reader.Open(), kZipOk);
    ZipEntryInfo info;
    ASSERT_EQ(reader.DescribeEntry(0, info), kZipOk);
    EXPECT_EQ(info.modificationTime, FromUnix(1592224230 + 3600));
}

TEST(ZipEntries, NamesDecodedAndCut) {
    std::string longName(300, 'n');
    // A valid UTF-8 name is decoded as UTF-8; the other is read as code page 437, where 0x82 is é.
    Walked walked = Walk(BuildZip({
        {.name = "\xE4\xB8\xAD\xE6\x96\x87/\xE5\x90\x8D.txt", .data = "cjk"},
        {.name = "caf\x82.txt", .data = "latin"}, // not UTF-8: code page 437
        {.name = longName, .data = "long"},
        {.name = "after.txt", .data = "stepped past the long name"},
    }));
    ASSERT_EQ(walked.entries.size(), 4u);
    EXPECT_EQ(walked.entries[0].name, u"\x4E2D\x6587/\x540D.txt");
    EXPECT_EQ(walked.entries[1].name, u"caf\x00E9.txt");
    // A long name is cut to kZipMaxNameBytes units, yet the next entry still extracts, so the
    // reader steps over the full stored length.
    EXPECT_EQ(walked.entries[2].name, Units(std::string(kZipMaxNameBytes, 'n')));
    EXPECT_EQ(walked.files["after.txt"], "stepped past the long name");
}

// Archives written by Info-ZIP zip, 7-Zip and Python's zipfile at build time.
class ZipFixtures : public testing::Test {
protected:
    // The macro is joined directly, so it has to end with a separator.
    static std::string Fixture(const char* name) { return std::string(MORVANE_ZIP_FIXTURES) + name; }
};

TEST_F(ZipFixtures, TreesFromInfoZipAnd7Zip) {
    const std::string hello = [] {
        std::string text;
        for (int i = 0; i < 300; ++i) text += "Hello, zip.\n";
        return text;
    }();
    for (const char* name : {"infozip.zip", "sevenzip.zip", "junk-prefix.zip"}) {
        Walked walked = Walk(ReadFileBytes(Fixture(name)));
        ASSERT_EQ(walked.openResult, kZipOk) << name;
        EXPECT_EQ(walked.files["hello.txt"], hello) << name;
        EXPECT_EQ(walked.files["sub/deep/data.bin"].size(), 70000u) << name;
        EXPECT_EQ(walked.files["\xE4\xB8\xAD\xE6\x96\x87/\xE5\x90\x8D\xE5\xAD\x97.txt"], "\xE4\xB8\xAD\xE6\x96\x87\xE5\x86\x85\xE5\xAE\xB9\n") << name;
        EXPECT_EQ(walked.files["empty.txt"], "") << name;
        for (const ZipEntryInfo& info : walked.entries) {
            std::string entry = Utf8(info.name);
            // A name ending in '/' marks a folder, which has to carry the directory attribute;
            // only readonly.txt may be read-only.
            bool folder = entry.back() == '/';
            EXPECT_EQ((info.attributes & kZipAttrDirectory) != 0, folder) << name << " " << entry;
            EXPECT_EQ((info.attributes & kZipAttrReadOnly) != 0, entry == "readonly.txt") << name << " " << entry;
        }
    }
    // Info-ZIP's local "UT" block carries the modification time (and an access time that the
    // archiver's own reading may have changed).
    Walked infozip = Walk(ReadFileBytes(Fixture("infozip.zip")));
    for (const ZipEntryInfo& info : infozip.entries)
        EXPECT_EQ(info.modificationTime, FromUnix(1600000000)) << Utf8(info.name);
}

TEST_F(ZipFixtures, PythonArchiveTimesAndFolders) {
    Walked walked = Walk(ReadFileBytes(Fixture("python.zip")));
    ASSERT_EQ(walked.openResult, kZipOk);
    std::map<std::string, ZipEntryInfo> byName;
    for (const ZipEntryInfo& info : walked.entries) byName[Utf8(info.name)] = info;
    const uint64_t dos = FromUnix(981173106); // 2001-02-03 04:05:06 as written, no zone applied here
    EXPECT_EQ(byName["ut-mod.txt"].modificationTime, FromUnix(1234567890));
    EXPECT_EQ(byName["ut-mod.txt"].accessTime, dos);
    EXPECT_EQ(byName["ut-mod.txt"].creationTime, dos);
    EXPECT_EQ(byName["ut-all.txt"].modificationTime, FromUnix(1111111111));
    EXPECT_EQ(byName["ut-all.txt"].accessTime, FromUnix(1222222222));
    EXPECT_EQ(byName["ut-all.txt"].creationTime, FromUnix(1333333333));
    EXPECT_TRUE(byName["emptydir/"].attributes & kZipAttrDirectory);
    EXPECT_EQ(walked.files["ut-all.txt"], "three times\n");
    EXPECT_EQ(walked.files["deflated.txt"].size(), 50000u);
}

TEST_F(ZipFixtures, HostileNamesAreSanitised) {
    // Every name must come out below the folder; the expected set shows which components survive
    // the cleaning.
    Walked walked = Walk(ReadFileBytes(Fixture("hostile.zip")));
    ASSERT_EQ(walked.openResult, kZipOk);
    std::set<std::string> names;
    for (const ZipEntryInfo& info : walked.entries) names.insert(Utf8(info.name));
    std::set<std::string> expected{"x1.txt", "x2.txt", "x3.txt", "x4.txt", "b5.txt", "y6.txt", "x7.txt",
                                   "x8.txt", "x9.txt", "x10.txt", "server\\share\\x11.txt", "ok/inside.txt",
                                   "x12.txt", "x13.txt", "d/x14.txt", "x15.txt", "x16.txt", "x17.txt",
                                   "e\\x18.txt", "f/g/x19.txt", "x20.txt"};
    EXPECT_EQ(names, expected);
}

TEST_F(ZipFixtures, CommentsEmptyArchivesAndEncryption) {
    for (const char* name : {"comment-2000.zip", "comment-max.zip"}) {
        Walked walked = Walk(ReadFileBytes(Fixture(name)));
        EXPECT_EQ(walked.openResult, kZipOk) << name;
        EXPECT_EQ(walked.files["in-commented.txt"], "found past the comment\n") << name;
    }
    Walked empty = Walk(ReadFileBytes(Fixture("empty.zip")));
    EXPECT_EQ(empty.openResult, kZipOk);
    // An archive with no entries still opens.
    EXPECT_TRUE(empty.files.empty());

    Walked encrypted = Walk(ReadFileBytes(Fixture("encrypted.zip")));
    ASSERT_EQ(encrypted.openResult, kZipOk);
    EXPECT_EQ(encrypted.files["secret.txt"], "!" + std::to_string(kZipEncrypted));
    // Refusing one encrypted entry does not stop the others.
    EXPECT_EQ(encrypted.files["plain.txt"], "plain text\n");
}

// The public test archives of another zip implementation: every one is answered without a crash
// and with the code that fits what it is.
TEST(ZipPeerCorpus, EveryArchiveGetsItsResult) {
    const std::string folder = MORVANE_ZIP_PEER;
    // The corpus is optional: without its README the test is skipped.
    if (!FileExists(folder + "README.md")) GTEST_SKIP() << "no peer archives at " << folder;
    // The open result, then how many entries gave each extraction result (hexadecimal).
    struct Case {
        const char* file;
        const char* outcome;
    } cases[] = {
        {"aes_archive.zip", "open 0, 700 x4"}, // AES: method 99 fails the local-header check
        {"chinese.zip", "open 0, 0 x1"},
        {"comment_garbage.zip", "open 0"}, // no entries, garbage comment
        {"data_descriptor.zip", "open 0, 0 x1"}, // sizes only in the central header
        {"deflate64.zip", "open 0, 0 x4, 700 x1"}, // the Deflate64 entry fails the method check
        {"deflate64_issue_25.zip", "open 200"}, // no end record that holds together
        {"extended_timestamp.zip", "open 0, 0 x2"},
        {"extended_timestamp_bad.zip", "open 0, 0 x2"}, // a damaged "UT" block
        {"files_and_dirs.zip", "open 0, 0 x3"},
        {"ignore_encryption_flag.zip", "open 0, 1000 x1"}, // flagged encrypted: refused
        {"implode.zip", "open 0, 700 x1"}, // imploded
        {"invalid_cde_number_of_files_allocation_greater_offset.zip", "open 200"},
        {"invalid_cde_number_of_files_allocation_smaller_offset.zip", "open 0"}, // a record that counts no entries
        {"invalid_offset.zip", "open 200"},
        {"invalid_offset2.zip", "open 200"},
        {"lin-ub_iwd-v11.zip", "open 0, 0 x86"},
        {"linux-7z.zip", "open 0, 0 x1"},
        {"lzma.zip", "open 0, 700 x1"}, // LZMA
        {"mimetype.zip", "open 0, 0 x1"},
        {"misaligned_comment.zip", "open 0"}, // no entries
        {"non_utf8.zip", "open 0, 0 x2"}, // names read as code page 437
        {"ntfs.zip", "open 0, 0 x2"},
        {"ppmd.zip", "open 0, 700 x1"}, // PPMd
        {"raw_deflate64_index_out_of_bounds.zip", "open 0, 700 x1"}, // Deflate64
        {"reduce.zip", "open 0, 700 x1"}, // reduced
        {"shrink.zip", "open 0, 700 x1"}, // shrunk
        {"symlink.zip", "open 0, 0 x1"}, // a link is written as a file holding its target
        {"windows-7zip.zip", "open 0, 0 x1"},
        {"xz.zip", "open 0, 700 x1"}, // XZ
        {"zip64_demo.zip", "open 200"}, // ZIP64 with saturated counts
        {"zip64_magic_in_filename_1.zip", "open 0, 0 x1"},
        {"zip64_magic_in_filename_2.zip", "open 0, 0 x1"},
        {"zip64_magic_in_filename_3.zip", "open 0, 0 x2"},
        {"zip64_magic_in_filename_4.zip", "open 0, 0 x2"},
        {"zip64_magic_in_filename_5.zip", "open 0, 0 x6"},
    };
    for (const Case& c : cases) {
        std::string archive = ReadFileBytes(folder + c.file);
        ASSERT_FALSE(archive.empty()) << c.file;
        CMemorySource source(archive);
        CZipReader reader(source);
        std::ostringstream outcome;
        // Codes are printed in hex, so kZipCannotOpen shows as "open 200" in the table.
        outcome << std::hex << "open " << reader.Open();
        std::map<uint32_t, int> counts;
        // After a failed Open no entries are walked, so those rows have nothing after the open
        // result.
        for (int i = 0; i < reader.EntryCount(); ++i) {
            CStringSink sink;
            ++counts[reader.ExtractData(i, sink)];
        }
        // The map orders codes ascending, so the string is the same on every run; for example
        // counts {0: 4, 0x700: 1} print "open 0, 0 x4, 700 x1", with each count in decimal.
        for (auto [code, count] : counts) outcome << ", " << code << " x" << std::dec << count << std::hex;
        EXPECT_EQ(outcome.str(), c.outcome) << c.file;
    }
}

} // namespace
