#include "net/ZipReader.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "net/LittleEndian.h"
#include "net/Utf8Codec.h"

namespace {

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr size_t kZip64LocatorSize = 20;
constexpr size_t kZip64EndSize = 56;
constexpr size_t kEndRecordSize = 22;
constexpr size_t kCentralHeaderSize = 46;
constexpr size_t kLocalHeaderSize = 30;
// The record plus the longest comment it can carry.
constexpr uint64_t kEndSearchRange = kEndRecordSize + 0xFFFF;
constexpr size_t kSearchWindow = 1024;
// Compressed input is read in larger blocks than the output is written: fewer reads for the same data.
constexpr size_t kInputBlockSize = 65536;
constexpr size_t kSearchOverlap = 4;
constexpr uint16_t kFlagEncrypted = 0x0001;
constexpr uint16_t kFlagDataDescriptor = 0x0008;
constexpr uint16_t kMethodStored = 0;
constexpr uint16_t kMethodDeflate = 8;

bool ReadExactly(IZipByteSource& source, uint64_t offset, void* buffer, size_t length) {
    return length == 0 || source.ReadAt(offset, buffer, length) == length;
}

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day) {
    year -= month <= 2;
    int64_t era = (year >= 0 ? year : year - 399) / 400;
    unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
    unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<int64_t>(dayOfEra) - 719468;
}

constexpr int64_t kSecondsFrom1601To1970 = 11644473600;
constexpr int64_t kTicksPerSecond = 10000000;

// The upper half of code page 437, the zip format's original name encoding.
const char16_t kCodePage437[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Names are read as UTF-8; a name that is not UTF-8 was written by an archiver that used code
// page 437, and is read as such (so that two such names stay two names).
std::u16string DecodeName(const std::vector<uint8_t>& bytes) {
    std::u16string name;
    if (DecodeUtf8Units(reinterpret_cast<const char*>(bytes.data()), bytes.size(), name)) return name;
    name.clear();
    for (uint8_t byte : bytes) name.push_back(byte < 0x80 ? byte : kCodePage437[byte - 0x80]);
    return name;
}

struct InflateStream {
    z_stream stream{};
    bool ready = false;
    InflateStream() { ready = inflateInit2(&stream, -MAX_WBITS) == Z_OK; }
    ~InflateStream() {
        if (ready) inflateEnd(&stream);
    }
};

} // namespace

uint32_t EntryAttributes(uint16_t versionMadeBy, uint32_t externalAttributes) {
    switch (versionMadeBy >> 8) {
    case 0:  // MS-DOS
    case 7:  // Macintosh, as the DOS archivers wrote it
    case 11: // NTFS
    case 14: // VFAT
        return externalAttributes &
               (kZipAttrReadOnly | kZipAttrHidden | kZipAttrSystem | kZipAttrDirectory | kZipAttrArchive);
    default: {
        // Unix-like hosts keep a mode in the high half: 0x4000 << 16 is a directory, 0200 << 16
        // is the owner's write permission.
        uint32_t attributes = kZipAttrArchive;
        if (externalAttributes & 0x40000000) attributes |= kZipAttrDirectory;
        if (!(externalAttributes & 0x00800000)) attributes |= kZipAttrReadOnly;
        return attributes;
    }
    }
}

uint64_t DosDateTimeToFileTime(uint16_t date, uint16_t time) {
    unsigned month = std::clamp((date >> 5) & 15, 1, 12);
    unsigned day = std::max(date & 31, 1);
    int64_t days = DaysFromCivil(1980 + (date >> 9), month, day);
    int64_t seconds = days * 86400 + (time >> 11) * 3600 + ((time >> 5) & 63) * 60 + (time & 31) * 2;
    return static_cast<uint64_t>((seconds + kSecondsFrom1601To1970) * kTicksPerSecond);
}

uint64_t UnixTimeToFileTime(int32_t seconds) {
    return static_cast<uint64_t>((static_cast<int64_t>(seconds) + kSecondsFrom1601To1970) * kTicksPerSecond);
}

CZipReader::CZipReader(IZipByteSource& source, ZipLocalToUtc localToUtc) : source_(source), localToUtc_(localToUtc) {}

uint32_t CZipReader::Open() {
    size_ = source_.Size();
    if (size_ < kEndRecordSize) return kZipCannotOpen;

    // Backwards from the end in windows that overlap by the signature's length, so that a
    // signature across two windows is seen; within a window the occurrence nearest the end wins.
    uint64_t lowest = size_ > kEndSearchRange ? size_ - kEndSearchRange : 0;
    uint8_t window[kSearchWindow + kSearchOverlap];
    uint64_t end = size_;
    uint64_t recordAt = 0;
    bool found = false;
    while (!found) {
        uint64_t start = end - lowest > sizeof(window) ? end - sizeof(window) : lowest;
        size_t length = static_cast<size_t>(end - start);
        if (!ReadExactly(source_, start, window, length)) return kZipCannotOpen;
        for (size_t i = length >= 4 ? length - 4 + 1 : 0; i-- > 0;) {
            // A signature too close to the end to hold a whole record is comment text.
            if (Read32(window + i) == kEndSignature && start + i + kEndRecordSize <= size_) {
                recordAt = start + i;
                found = true;
                break;
            }
        }
        if (start == lowest) break;
        end = start + kSearchOverlap;
    }
    if (!found) return kZipCannotOpen;

    uint8_t record[kEndRecordSize];
    if (!ReadExactly(source_, recordAt, record, sizeof(record))) return kZipCannotOpen;
    uint16_t disk = Read16(record + 4);
    uint16_t directoryDisk = Read16(record + 6);
    uint16_t entriesHere = Read16(record + 8);
    uint16_t entriesTotal = Read16(record + 10);
    uint32_t directorySize = Read32(record + 12);
    uint32_t directoryOffset = Read32(record + 16);
    if (disk != 0 || directoryDisk != 0 || entriesHere != entriesTotal) return kZipCannotOpen;

    // A ZIP64 locator before the record: its end record sits between the directory and this
    // record. Saturated fields mean the real values live only in the ZIP64 record, which this
    // reader does not read.
    uint64_t directoryEndsAt = recordAt;
    uint8_t locator[kZip64LocatorSize];
    if (recordAt >= kZip64LocatorSize + kZip64EndSize &&
        ReadExactly(source_, recordAt - kZip64LocatorSize, locator, sizeof(locator)) &&
        Read32(locator) == kZip64LocatorSignature) {
        if (entriesTotal == 0xFFFF || directorySize == 0xFFFFFFFF || directoryOffset == 0xFFFFFFFF)
            return kZipCannotOpen;
        uint8_t zip64End[4];
        uint64_t zip64EndAt = recordAt - kZip64LocatorSize - kZip64EndSize;
        if (ReadExactly(source_, zip64EndAt, zip64End, sizeof(zip64End)) && Read32(zip64End) == kZip64EndSignature)
            directoryEndsAt = zip64EndAt;
    }
    uint64_t directoryEnd = static_cast<uint64_t>(directoryOffset) + directorySize;
    if (directoryEndsAt < directoryEnd) return kZipCannotOpen;

    prefixBytes_ = directoryEndsAt - directoryEnd;
    directoryStart_ = prefixBytes_ + directoryOffset;
    entryCount_ = entriesTotal;
    position_ = directoryStart_;
    currentIndex_ = 0;
    describedIndex_ = -1;
    return kZipOk;
}

uint32_t CZipReader::StepTo(int index) {
    if (index < currentIndex_) {
        position_ = directoryStart_;
        currentIndex_ = 0;
    }
    while (currentIndex_ < index) {
        uint8_t header[kCentralHeaderSize];
        if (!ReadExactly(source_, position_, header, sizeof(header))) return kZipReadFailed;
        if (Read32(header) != kCentralSignature) return kZipCorruptHeader;
        position_ += kCentralHeaderSize + Read16(header + 28) + Read16(header + 30) + Read16(header + 32);
        ++currentIndex_;
    }
    return kZipOk;
}

uint32_t CZipReader::ReadEntry(int index, ZipEntryInfo& info, EntryData& data) {
    if (uint32_t result = StepTo(index)) return result;

    // The header and its name in one read: each read is a system call, and archives of many
    // small files pay for every one.
    uint8_t central[kCentralHeaderSize + kZipMaxNameBytes];
    size_t centralGot = source_.ReadAt(position_, central, sizeof(central));
    if (centralGot < kCentralHeaderSize) return kZipReadFailed;
    if (Read32(central) != kCentralSignature) return kZipCorruptHeader;
    uint16_t versionMadeBy = Read16(central + 4);
    data.flags = Read16(central + 8);
    data.method = Read16(central + 10);
    uint16_t dosTime = Read16(central + 12);
    uint16_t dosDate = Read16(central + 14);
    data.crc = Read32(central + 16);
    data.compressedSize = Read32(central + 20);
    data.uncompressedSize = Read32(central + 24);
    uint16_t nameLength = Read16(central + 28);
    uint32_t externalAttributes = Read32(central + 38);
    uint64_t localAt = prefixBytes_ + Read32(central + 42);

    size_t nameKept = std::min<size_t>(nameLength, kZipMaxNameBytes);
    if (centralGot < kCentralHeaderSize + nameKept) return kZipReadFailed;
    std::vector<uint8_t> nameBytes(central + kCentralHeaderSize, central + kCentralHeaderSize + nameKept);

    // The local header must agree with the central one.
    // One read takes the header and, usually, its name and extra field too.
    uint8_t local[kLocalHeaderSize + kZipMaxNameBytes + 256];
    size_t localGot = source_.ReadAt(localAt, local, sizeof(local));
    if (localGot < kLocalHeaderSize) return kZipCorruptHeader;
    if (Read32(local) != kLocalSignature) return kZipCorruptHeader;
    uint16_t localFlags = Read16(local + 6);
    // Either header saying so makes the entry encrypted: reading its data as plain would only fail
    // after the target was opened.
    data.encrypted = ((data.flags | localFlags) & kFlagEncrypted) != 0;
    uint16_t localMethod = Read16(local + 8);
    if (localMethod != data.method || (data.method != kMethodStored && data.method != kMethodDeflate))
        return kZipCorruptHeader;
    if (!(localFlags & kFlagDataDescriptor) &&
        (Read32(local + 14) != data.crc || Read32(local + 18) != data.compressedSize ||
         Read32(local + 22) != data.uncompressedSize))
        return kZipCorruptHeader;
    uint16_t localNameLength = Read16(local + 26);
    uint16_t localExtraLength = Read16(local + 28);
    if (localNameLength != nameLength) return kZipCorruptHeader;
    std::vector<uint8_t> extra(localExtraLength);
    uint64_t extraAt = localAt + kLocalHeaderSize + localNameLength;
    size_t extraInLocal = kLocalHeaderSize + localNameLength + extra.size();
    if (extraInLocal <= localGot) {
        if (!extra.empty()) std::memcpy(extra.data(), local + kLocalHeaderSize + localNameLength, extra.size());
    } else if (!ReadExactly(source_, extraAt, extra.data(), extra.size()))
        return kZipReadFailed;
    data.dataOffset = extraAt + localExtraLength;

    info = ZipEntryInfo{};
    info.index = index;
    info.name = SanitizeEntryName(DecodeName(nameBytes));
    info.attributes = EntryAttributes(versionMadeBy, externalAttributes);
    info.compressedSize = static_cast<int>(data.compressedSize);
    info.uncompressedSize = static_cast<int>(data.uncompressedSize);

    uint64_t dosTimeUtc = DosDateTimeToFileTime(dosDate, dosTime);
    if (localToUtc_) dosTimeUtc = localToUtc_(dosTimeUtc);
    info.accessTime = info.creationTime = info.modificationTime = dosTimeUtc;

    // The extended-timestamp block ("UT"): a flag byte, then the times it names, each read only
    // when the block really holds it.
    for (size_t at = 0; at + 4 <= extra.size();) {
        uint16_t id = Read16(&extra[at]);
        size_t blockSize = Read16(&extra[at + 2]);
        size_t blockEnd = std::min(at + 4 + blockSize, extra.size());
        if (id == 0x5455 && at + 5 <= blockEnd) { // the flag byte must be there too
            uint8_t present = extra[at + 4];
            size_t field = at + 5;
            uint64_t* targets[] = {&info.modificationTime, &info.accessTime, &info.creationTime};
            for (int bit = 0; bit < 3; ++bit) {
                if (!(present & (1 << bit))) continue;
                if (field + 4 > blockEnd) break;
                *targets[bit] = UnixTimeToFileTime(static_cast<int32_t>(Read32(&extra[field])));
                field += 4;
            }
            break;
        }
        at += 4 + blockSize;
    }
    return kZipOk;
}

uint32_t CZipReader::DescribeEntry(int index, ZipEntryInfo& info) {
    if (index == -1) {
        info = ZipEntryInfo{};
        info.index = entryCount_;
        return kZipOk;
    }
    if (index < 0 || index >= entryCount_) return kZipBadArguments;
    if (index == describedIndex_) {
        info = described_;
        return kZipOk;
    }
    describedIndex_ = -1;
    ZipEntryInfo entry;
    EntryData data;
    if (uint32_t result = ReadEntry(index, entry, data)) return result;
    describedIndex_ = index;
    described_ = entry;
    describedData_ = data;
    info = entry;
    return kZipOk;
}

uint32_t CZipReader::CheckEntryData(int index) {
    ZipEntryInfo info;
    if (uint32_t result = DescribeEntry(index, info)) return result;
    if (describedData_.encrypted) return kZipEncrypted;
    // Stored data is copied as it is: sizes that differ can never give the promised file.
    if (describedData_.method == kMethodStored && describedData_.compressedSize != describedData_.uncompressedSize)
        return kZipInflateFailed;
    return kZipOk;
}

uint32_t CZipReader::ExtractData(int index, IZipSink& sink) {
    if (uint32_t result = CheckEntryData(index)) return result;
    if (outputBlock_.empty()) {
        outputBlock_.resize(kZipBlockSize);
        inputBlock_.resize(kInputBlockSize);
    }
    EntryData data = describedData_;
    return data.method == kMethodStored ? CopyStored(data, sink) : Inflate(data, sink);
}

uint32_t CZipReader::CopyStored(const EntryData& data, IZipSink& sink) {
    if (data.compressedSize != data.uncompressedSize) return kZipInflateFailed;
    uint32_t crc = crc32(0, nullptr, 0);
    uint64_t offset = data.dataOffset;
    for (uint32_t remaining = data.compressedSize; remaining > 0;) {
        size_t length = std::min<size_t>(remaining, outputBlock_.size());
        if (!ReadExactly(source_, offset, outputBlock_.data(), length)) return kZipReadFailed;
        crc = crc32(crc, outputBlock_.data(), static_cast<uInt>(length));
        if (!sink.Write(outputBlock_.data(), length)) return kZipWriteFailed;
        offset += length;
        remaining -= static_cast<uint32_t>(length);
    }
    return crc == data.crc ? kZipOk : kZipInflateFailed;
}

uint32_t CZipReader::Inflate(const EntryData& data, IZipSink& sink) {
    InflateStream inflater;
    if (!inflater.ready) return kZipInflateFailed;
    z_stream& stream = inflater.stream;
    uint32_t crc = crc32(0, nullptr, 0);
    uint64_t offset = data.dataOffset;
    uint32_t inputLeft = data.compressedSize;
    uint64_t produced = 0;
    for (;;) {
        if (stream.avail_in == 0 && inputLeft > 0) {
            size_t length = std::min<size_t>(inputLeft, inputBlock_.size());
            if (!ReadExactly(source_, offset, inputBlock_.data(), length)) return kZipReadFailed;
            offset += length;
            inputLeft -= static_cast<uint32_t>(length);
            stream.next_in = inputBlock_.data();
            stream.avail_in = static_cast<uInt>(length);
        }
        stream.next_out = outputBlock_.data();
        stream.avail_out = static_cast<uInt>(outputBlock_.size());
        int status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) return kZipInflateFailed; // broken data, or input ran out
        size_t length = outputBlock_.size() - stream.avail_out;
        produced += length;
        // More than the directory promised: stop before writing it.
        if (produced > data.uncompressedSize) return kZipInflateFailed;
        if (length) {
            crc = crc32(crc, outputBlock_.data(), static_cast<uInt>(length));
            if (!sink.Write(outputBlock_.data(), length)) return kZipWriteFailed;
        }
        if (status == Z_STREAM_END) break;
        // The compressed size is used up and the stream has not ended.
        if (stream.avail_in == 0 && inputLeft == 0 && length == 0) return kZipInflateFailed;
    }
    return produced == data.uncompressedSize && crc == data.crc ? kZipOk : kZipInflateFailed;
}
