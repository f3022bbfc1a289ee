#pragma once
// Base64 (RFC 4648 standard alphabet, "=" padding, no line breaks) into a caller-owned buffer pair
// that one routine reuses for several encodings.
#include <cstddef>
#include <vector>

struct Base64Buffers {
    explicit Base64Buffers(size_t initialCapacity = 512);
    std::vector<char> text;  // the encoded text, NUL-terminated
    std::vector<char> input; // a copy of the input, so that the text of a previous call can be encoded again
    size_t capacity;         // size of each buffer; grows, never shrinks
};

// Encodes length bytes (0: up to the first NUL) and returns the NUL-terminated text in
// buffers.text, or null for null data. The buffers grow to twice the input length when that
// exceeds their capacity (and always far enough for the text and its NUL).
const char* Base64Encode(Base64Buffers& buffers, const void* data, size_t length);
