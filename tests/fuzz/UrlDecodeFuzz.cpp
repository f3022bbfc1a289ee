// Feeds arbitrary text to the percent decoding and the UTF-8 decoding after it, as the URL
// decoder does, and checks that encoding then decoding gives the bytes back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "net/PercentCoding.h"
#include "net/Utf8Codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string bytes = PercentDecodeBytes(text);
    if (bytes.size() > size) __builtin_trap();
    std::u16string units;
    DecodeUtf8Units(bytes.data(), bytes.size(), units);

    std::string encoded = PercentEncodeBytes(text);
    for (char c : encoded)
        if (static_cast<unsigned char>(c) >= 0x80) __builtin_trap();
    if (PercentDecodeBytes(encoded) != text) __builtin_trap();
    return 0;
}
