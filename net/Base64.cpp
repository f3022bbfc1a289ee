#include "net/Base64.h"

#include <algorithm>
#include <cstring>

Base64Buffers::Base64Buffers(size_t initialCapacity)
    : text(initialCapacity), input(initialCapacity), capacity(initialCapacity) {}

const char* Base64Encode(Base64Buffers& buffers, const void* data, size_t length) {
    if (!data) return nullptr;
    if (length == 0) length = std::strlen(static_cast<const char*>(data));
    // Twice the input covers the text from five bytes up; a short input in buffers that a caller
    // started small still needs room for the four-character groups and the NUL.
    size_t needed = std::max(2 * length, (length + 2) / 3 * 4 + 1);
    if (needed > buffers.capacity) {
        buffers.capacity = needed;
        buffers.text.resize(needed);
        buffers.input.resize(needed);
    }
    // The input may be buffers.text itself (a previous result encoded again): work from a copy.
    if (length) std::memmove(buffers.input.data(), data, length);
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto* in = reinterpret_cast<const unsigned char*>(buffers.input.data());
    char* out = buffers.text.data();
    size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        unsigned group = in[i] << 16 | in[i + 1] << 8 | in[i + 2];
        *out++ = alphabet[group >> 18];
        *out++ = alphabet[(group >> 12) & 63];
        *out++ = alphabet[(group >> 6) & 63];
        *out++ = alphabet[group & 63];
    }
    if (size_t rest = length - i) {
        unsigned group = in[i] << 16 | (rest == 2 ? in[i + 1] << 8 : 0);
        *out++ = alphabet[group >> 18];
        *out++ = alphabet[(group >> 12) & 63];
        *out++ = rest == 2 ? alphabet[(group >> 6) & 63] : '=';
        *out++ = '=';
    }
    *out = '\0';
    return buffers.text.data();
}
