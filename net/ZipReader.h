#pragma once
// The zip reader's parsing and decompression over a byte source: the end-record search, the
// central directory, local headers, entry names, times and attributes, stored and deflate data.
// No Windows API here; ZipArchive.h adds the files, folders and handles.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "net/ZipEntryName.h"

// Result codes (the Windows side keeps the last one process-wide).
constexpr uint32_t kZipOk = 0;
constexpr uint32_t kZipCannotOpen = 0x200;      // archive missing or not a zip, target not creatable
constexpr uint32_t kZipWriteFailed = 0x400;
constexpr uint32_t kZipCorruptHeader = 0x700;   // the entry's local (or central) header is corrupt
constexpr uint32_t kZipReadFailed = 0x800;
constexpr uint32_t kZipEncrypted = 0x1000;
constexpr uint32_t kZipBadArguments = 0x10000;
constexpr uint32_t kZipNotForReading = 0x80000;
constexpr uint32_t kZipInUse = 0x1000000;
constexpr uint32_t kZipInflateFailed = 0x5000000; // decompression failed, stopped short or CRC mismatch

// Entry attribute bits (the Windows FILE_ATTRIBUTE_* values).
constexpr uint32_t kZipAttrReadOnly = 0x01;
constexpr uint32_t kZipAttrHidden = 0x02;
constexpr uint32_t kZipAttrSystem = 0x04;
constexpr uint32_t kZipAttrDirectory = 0x10;
constexpr uint32_t kZipAttrArchive = 0x20;

constexpr size_t kZipMaxNameBytes = 260;
constexpr size_t kZipBlockSize = 16384;

struct ZipEntryInfo {
    int index = 0;          // for index -1: the number of entries
    std::u16string name;    // sanitised relative path
    uint32_t attributes = 0;
    uint64_t accessTime = 0; // FILETIME counts (100 ns since 1601), UTC
    uint64_t creationTime = 0;
    uint64_t modificationTime = 0;
    int compressedSize = 0;
    int uncompressedSize = 0;
};

class IZipByteSource {
public:
    virtual ~IZipByteSource() = default;
    virtual uint64_t Size() = 0;
    // Up to length bytes at offset; fewer at the end of the data or after a failed read.
    virtual size_t ReadAt(uint64_t offset, void* buffer, size_t length) = 0;
};

class IZipSink {
public:
    virtual ~IZipSink() = default;
    virtual bool Write(const void* data, size_t length) = 0;
};

// Turns a local-time FILETIME count into UTC; null leaves the DOS time as it is.
using ZipLocalToUtc = uint64_t (*)(uint64_t localTime);

class CZipReader {
public:
    explicit CZipReader(IZipByteSource& source, ZipLocalToUtc localToUtc = nullptr);

    // Finds and checks the end-of-directory record; kZipOk or kZipCannotOpen.
    uint32_t Open();
    int EntryCount() const { return entryCount_; }
    // Bytes found before the archive data (an archive appended to other data).
    uint64_t PrefixBytes() const { return prefixBytes_; }

    // Index -1 gives the entry count in info.index; asking again for the last index described
    // returns the remembered description.
    uint32_t DescribeEntry(int index, ZipEntryInfo& info);
    // What can be known about the data before reading it: kZipEncrypted when either header
    // flags the entry as encrypted, kZipInflateFailed for stored data whose two sizes differ.
    // Lets a caller refuse before it touches the target.
    uint32_t CheckEntryData(int index);
    // Writes the entry's data to the sink in blocks of kZipBlockSize and checks its size and CRC-32.
    uint32_t ExtractData(int index, IZipSink& sink);

private:
    struct EntryData {
        uint16_t flags = 0;     // the central header's
        bool encrypted = false; // flagged by the central or the local header
        uint16_t method = 0;
        uint32_t crc = 0;
        uint32_t compressedSize = 0;
        uint32_t uncompressedSize = 0;
        uint64_t dataOffset = 0;
    };

    uint32_t StepTo(int index);
    uint32_t ReadEntry(int index, ZipEntryInfo& info, EntryData& data);
    uint32_t CopyStored(const EntryData& data, IZipSink& sink);
    uint32_t Inflate(const EntryData& data, IZipSink& sink);

    IZipByteSource& source_;
    ZipLocalToUtc localToUtc_;
    uint64_t size_ = 0;
    int entryCount_ = 0;
    uint64_t directoryStart_ = 0; // absolute position of the first central header
    uint64_t prefixBytes_ = 0;
    uint64_t position_ = 0;       // central header of entry currentIndex_
    int currentIndex_ = 0;
    int describedIndex_ = -1;
    ZipEntryInfo described_;
    EntryData describedData_;
    std::vector<uint8_t> outputBlock_; // allocated at the first extraction and reused
    std::vector<uint8_t> inputBlock_;
};

// Attributes from the host byte of version-made-by and the external attributes.
uint32_t EntryAttributes(uint16_t versionMadeBy, uint32_t externalAttributes);
// A DOS date and time as a FILETIME count, in the time zone they were written in.
uint64_t DosDateTimeToFileTime(uint16_t date, uint16_t time);
// Seconds since 1970 (UTC) as a FILETIME count.
uint64_t UnixTimeToFileTime(int32_t seconds);
