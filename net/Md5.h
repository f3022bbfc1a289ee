#pragma once
// MD5 message digest (RFC 1321), written here so that the client needs no crypto library.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class CMd5 {
public:
    CMd5();
    void Update(const void* data, size_t length);
    // The 16 digest bytes; the object must be reset before it is used again.
    std::array<uint8_t, 16> Final();
    void Reset();

private:
    void Transform(const uint8_t* block);

    uint32_t state_[4];
    uint64_t length_ = 0; // bytes hashed so far
    uint8_t buffer_[64];
};

std::array<uint8_t, 16> Md5Digest(const void* data, size_t length);
// The digest as 32 lower-case hexadecimal digits, in digest byte order.
std::string Md5HexOfBytes(std::string_view bytes);
