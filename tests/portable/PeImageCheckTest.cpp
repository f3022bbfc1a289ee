/*
 * Tests IsCompletePeI386, which decides whether a buffer holds a whole 32-bit x86 executable
 * rather than, say, an error page or a cut-off download. MinimalImage builds the smallest image
 * the check accepts, with an MZ header, a PE signature at 0x80, file and PE32 optional headers,
 * and two 0x200-byte sections. Each refusal case spoils one field of a fresh copy, or cuts the
 * buffer, and expects false.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "ui/PeImageCheck.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Both writers store values little-endian, as PE headers do.
void Put16(Bytes& b, size_t at, uint16_t v) {
    b[at] = static_cast<unsigned char>(v);
    b[at + 1] = static_cast<unsigned char>(v >> 8);
}
void Put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// Offsets of the smallest image the check accepts: headers at 0x80, two sections.
constexpr size_t kNt = 0x80;
// The file header follows the 4-byte PE signature, and the optional header follows the 20-byte
// file header. The section table follows the 224-byte PE32 optional header, so kSections = 0x80 +
// 4 + 20 + 224 = 0x178.
constexpr size_t kFileHeader = kNt + 4;
constexpr size_t kOptional = kFileHeader + 20;
constexpr uint16_t kOptionalSize = 224;
constexpr size_t kSections = kOptional + kOptionalSize;
constexpr size_t kFirstRaw = 0x200;
constexpr size_t kRawSize = 0x200;

Bytes MinimalImage() {
    // Two 0x200-byte sections starting at 0x200 make the file 0x600 bytes, ending exactly where
    // the last section's data ends.
    Bytes b(kFirstRaw + 2 * kRawSize, 0);
    b[0] = 'M';
    b[1] = 'Z';
    // e_lfanew at 0x3C points to the PE signature.
    Put32(b, 0x3C, kNt);
    b[kNt] = 'P';
    b[kNt + 1] = 'E';
    // Machine 0x14C (i386), two sections, the optional header size, then the characteristics.
    Put16(b, kFileHeader, 0x14C);
    Put16(b, kFileHeader + 2, 2);
    Put16(b, kFileHeader + 16, kOptionalSize);
    Put16(b, kFileHeader + 18, 0x0102); // executable, 32-bit machine
    // 0x10B marks a PE32 optional header.
    Put16(b, kOptional, 0x10B);
    for (size_t i = 0; i < 2; ++i) {
        // Each 40-byte section header gets SizeOfRawData at +16 and PointerToRawData at +20. All
        // other fields stay zero.
        Put32(b, kSections + i * 40 + 16, kRawSize);
        Put32(b, kSections + i * 40 + 20, static_cast<uint32_t>(kFirstRaw + i * kRawSize));
    }
    return b;
}

bool Check(const Bytes& b) { return IsCompletePeI386(b.data(), b.size()); }

TEST(PeImageCheck, AcceptsACompleteImage) {
    EXPECT_TRUE(Check(MinimalImage()));
    Bytes withTail = MinimalImage();
    withTail.resize(withTail.size() + 100, 0xCC); // overlay data after the sections is fine
    EXPECT_TRUE(Check(withTail));
    Bytes emptySection = MinimalImage();
    Put32(emptySection, kSections + 40 + 16, 0); // uninitialised data: no raw bytes at all
    // With a raw size of zero, even a pointer near 2^32 is accepted.
    Put32(emptySection, kSections + 40 + 20, 0xFFFFFFF0);
    EXPECT_TRUE(Check(emptySection));
}

TEST(PeImageCheck, RefusesWhatIsNotAWholeI386Program) {
    struct Case {
        const char* what;
        std::function<void(Bytes&)> spoil;
    } cases[] = {
        {"an error page", [](Bytes& b) { b.assign({'<', 'h', 't', 'm', 'l', '>', 'e', 'r', 'r', 'o', 'r'}); }},
        {"empty", [](Bytes& b) { b.clear(); }},
        {"cut inside the DOS header", [](Bytes& b) { b.resize(0x3E); }},
        {"cut before the headers", [](Bytes& b) { b.resize(kNt + 10); }},
        {"cut inside the section table", [](Bytes& b) { b.resize(kSections + 50); }},
        {"cut inside the last section", [](Bytes& b) { b.resize(b.size() - 1); }},
        {"no MZ", [](Bytes& b) { b[0] = 'Z'; }},
        {"e_lfanew past the end", [](Bytes& b) { Put32(b, 0x3C, 0xFFFFFFF0); }},
        {"e_lfanew inside the DOS header", [](Bytes& b) { Put32(b, 0x3C, 4); }},
        {"no PE signature", [](Bytes& b) { b[kNt + 1] = 'X'; }},
        {"x64 machine", [](Bytes& b) { Put16(b, kFileHeader, 0x8664); }},
        {"no sections", [](Bytes& b) { Put16(b, kFileHeader + 2, 0); }},
        {"more sections than the file holds", [](Bytes& b) { Put16(b, kFileHeader + 2, 0xFFFF); }},
        {"not executable", [](Bytes& b) { Put16(b, kFileHeader + 18, 0x0100); }},
        {"a DLL", [](Bytes& b) { Put16(b, kFileHeader + 18, 0x2102); }},
        {"PE32+ optional header", [](Bytes& b) { Put16(b, kOptional, 0x20B); }},
        {"optional header too small", [](Bytes& b) { Put16(b, kFileHeader + 16, 8); }},
        {"optional header past the end", [](Bytes& b) { Put16(b, kFileHeader + 16, 0xFFFF); }},
        {"section data past the end", [](Bytes& b) { Put32(b, kSections + 20, 0x10000); }},
        {"section offset wraps around", [](Bytes& b) { Put32(b, kSections + 20, 0xFFFFFF00); }},
    };
    for (const Case& c : cases) {
        Bytes b = MinimalImage();
        c.spoil(b);
        EXPECT_FALSE(Check(b)) << c.what;
    }
    // A null buffer is refused even with a nonzero size.
    EXPECT_FALSE(IsCompletePeI386(nullptr, 100));
}

} // namespace
