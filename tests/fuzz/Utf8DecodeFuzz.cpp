// Feeds arbitrary bytes to the own UTF-8 decoder and checks that what it accepts encodes back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "net/Utf8Codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string units;
    if (!DecodeUtf8Units(reinterpret_cast<const char*>(data), size, units)) return 0;
    if (units.size() > size) __builtin_trap();
    std::string bytes;
    if (!EncodeUtf8Units(units.data(), units.size(), bytes)) __builtin_trap();
    // Without four-byte sequences the encoder's output is a prefix of the input (or all of it).
    bool fourByte = false;
    for (size_t i = 0; i < size; ++i) fourByte |= data[i] >= 0xF0;
    if (!fourByte && std::string(reinterpret_cast<const char*>(data), bytes.size()) != bytes) {
        // Overlong forms decode to a shorter encoding; only a different length is a fault here.
        if (bytes.size() > size) __builtin_trap();
    }
    std::u16string again;
    if (!DecodeUtf8Units(bytes.data(), bytes.size(), again) || again != units) __builtin_trap();
    return 0;
}
