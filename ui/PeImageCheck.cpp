/*
 * Checks a byte buffer against the layout of a PE i386 executable by walking from the DOS header
 * to the NT signature, the file header, the optional header and then the section table. It rejects
 * the buffer as soon as any offset read from the file points past its end.
 */
#include "ui/PeImageCheck.h"

#include <cstdint>

#include "net/LittleEndian.h"

namespace {

constexpr uint64_t kDosHeaderSize = 64;
constexpr uint64_t kLfanewOffset = 0x3C;
constexpr uint64_t kFileHeaderSize = 20;
constexpr uint64_t kSectionHeaderSize = 40;
// Standard and Windows-specific fields of the 32-bit optional header, before the data directories.
constexpr uint64_t kMinOptionalHeaderSize = 96;
constexpr uint16_t kMachineI386 = 0x14C;
constexpr uint16_t kOptionalMagicPe32 = 0x10B;
constexpr uint16_t kExecutableImage = 0x0002;
constexpr uint16_t kDll = 0x2000;

} // namespace

bool IsCompletePeI386(const unsigned char* bytes, size_t size) {
    // Offsets are summed in 64 bits, so a 32-bit offset or size near 0xFFFFFFFF cannot wrap around
    // and slip past the bounds checks.
    const uint64_t total = size;
    if (!bytes || total < kDosHeaderSize || bytes[0] != 'M' || bytes[1] != 'Z') return false;
    // The buffer is at least 64 bytes, so reading e_lfanew at 0x3C stays inside it.
    const uint64_t ntHeaders = Read32(bytes + kLfanewOffset);
    const uint64_t optionalHeader = ntHeaders + 4 + kFileHeaderSize;
    // e_lfanew must not point into the DOS header, and the signature plus the 20-byte file header
    // must end inside the buffer before any of it is read.
    if (ntHeaders < kDosHeaderSize || optionalHeader > total) return false;
    const unsigned char* nt = bytes + ntHeaders;
    if (nt[0] != 'P' || nt[1] != 'E' || nt[2] != 0 || nt[3] != 0) return false;
    const unsigned char* fileHeader = nt + 4;
    const uint16_t sectionCount = Read16(fileHeader + 2);
    const uint16_t optionalSize = Read16(fileHeader + 16);
    const uint16_t characteristics = Read16(fileHeader + 18);
    if (Read16(fileHeader) != kMachineI386 || sectionCount == 0) return false;
    if (!(characteristics & kExecutableImage) || (characteristics & kDll)) return false;
    if (optionalSize < kMinOptionalHeaderSize || optionalHeader + optionalSize > total) return false;
    if (Read16(bytes + optionalHeader) != kOptionalMagicPe32) return false;
    const uint64_t sectionTable = optionalHeader + optionalSize;
    // For example, 3 sections after an optional header that ends at 0x178 need the table to end at
    // 0x178 + 120 = 0x1F0 or earlier.
    if (sectionTable + sectionCount * kSectionHeaderSize > total) return false;
    for (uint64_t i = 0; i < sectionCount; ++i) {
        const unsigned char* section = bytes + sectionTable + i * kSectionHeaderSize;
        const uint64_t rawSize = Read32(section + 16);
        const uint64_t rawOffset = Read32(section + 20);
        // A section with no raw data is not checked against the file size.
        if (rawSize != 0 && rawOffset + rawSize > total) return false;
    }
    return true;
}
