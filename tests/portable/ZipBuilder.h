/*
 * Each entry's local header and data are laid end to end, then one central header per entry
 * pointing back at its local header by offset, then the end record with the counts, the
 * directory's size and offset, and the comment length. Put16 and Put32 write the little-endian
 * fields, and RawDeflate makes headerless deflate data for method 8. The damage hooks act while
 * the archive is built; tests patch further bytes afterwards at the fixed header offsets this
 * layout gives.
 */
#pragma once
// Builds small zip archives in memory for the reader's tests, with hooks to damage them.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

struct ZipBuildEntry {
    std::string name;
    std::string data;
    uint16_t method = 8;            // 0 stored, 8 deflate, anything else written as stored bytes
    uint16_t flags = 0;
    uint16_t versionMadeBy = 0x031E; // Unix
    // A regular file with mode 0644, in the upper 16 bits where Unix hosts keep the mode.
    uint32_t externalAttributes = 0100644u << 16;
    uint16_t dosTime = (12 << 11) | (30 << 5) | 15; // 12:30:30
    uint16_t dosDate = (40 << 9) | (6 << 5) | 15;   // 2020-06-15
    std::string localExtra;
    size_t cutCompressed = 0;       // drop this many bytes from the end of the compressed data
    uint32_t crcXor = 0;            // damages the recorded CRC-32
};

// Low byte first; bits above 16 are dropped.
inline void Put16(std::string& out, uint32_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

inline void Put32(std::string& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// The negative window size makes zlib write raw deflate with no zlib header or checksum, which is
// what method 8 stores.
inline std::string RawDeflate(const std::string& data) {
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound plus slack gives room for the whole output, so the single Z_FINISH call can
    // finish.
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())) + 16, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    // total_out is the length actually written; the rest of the buffer goes.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// The archive, with prefix before it (offsets count from the archive's own start) and comment after it.
inline std::string BuildZip(const std::vector<ZipBuildEntry>& entries, const std::string& comment = "",
                            const std::string& prefix = "") {
    std::string locals, central;
    for (const ZipBuildEntry& entry : entries) {
        // Any method other than 8 keeps the raw bytes, so method 12 gets uncompressed data under
        // that method number.
        std::string stored = entry.method == 8 ? RawDeflate(entry.data) : entry.data;
        // The cut is clamped, so cutting more than the data's length leaves it empty.
        stored.resize(stored.size() - std::min(entry.cutCompressed, stored.size()));
        // The CRC is always of the uncompressed data; a crcXor of 0 leaves it correct.
        uint32_t crc = static_cast<uint32_t>(
                           crc32(0, reinterpret_cast<const Bytef*>(entry.data.data()), static_cast<uInt>(entry.data.size()))) ^
                       entry.crcXor;
        // Offsets count from the start of locals, so a prefix shifts every real position by its
        // length without changing the recorded offsets.
        uint32_t offset = static_cast<uint32_t>(locals.size());
        Put32(locals, 0x04034b50);
        Put16(locals, 20);
        Put16(locals, entry.flags);
        Put16(locals, entry.method);
        Put16(locals, entry.dosTime);
        Put16(locals, entry.dosDate);
        Put32(locals, crc);
        Put32(locals, static_cast<uint32_t>(stored.size()));
        // Both sizes are in the local header as well, so the local and central copies agree unless
        // a test patches one.
        Put32(locals, static_cast<uint32_t>(entry.data.size()));
        Put16(locals, static_cast<uint32_t>(entry.name.size()));
        Put16(locals, static_cast<uint32_t>(entry.localExtra.size()));
        locals += entry.name + entry.localExtra + stored;

        Put32(central, 0x02014b50);
        Put16(central, entry.versionMadeBy);
        Put16(central, 20);
        Put16(central, entry.flags);
        Put16(central, entry.method);
        Put16(central, entry.dosTime);
        Put16(central, entry.dosDate);
        Put32(central, crc);
        Put32(central, static_cast<uint32_t>(stored.size()));
        Put32(central, static_cast<uint32_t>(entry.data.size()));
        Put16(central, static_cast<uint32_t>(entry.name.size()));
        // Extra field length, comment length, starting disk and internal attributes, all zero.
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        Put32(central, entry.externalAttributes);
        Put32(central, offset);
        central += entry.name;
    }
    std::string archive = prefix + locals + central;
    // Both disk numbers are zero and the two entry counts are equal, the single-disk layout the
    // reader accepts.
    Put32(archive, 0x06054b50);
    Put16(archive, 0);
    Put16(archive, 0);
    Put16(archive, static_cast<uint32_t>(entries.size()));
    Put16(archive, static_cast<uint32_t>(entries.size()));
    Put32(archive, static_cast<uint32_t>(central.size()));
    // The directory starts right after the local headers, again counted without the prefix.
    Put32(archive, static_cast<uint32_t>(locals.size()));
    Put16(archive, static_cast<uint32_t>(comment.size()));
    return archive + comment;
}
