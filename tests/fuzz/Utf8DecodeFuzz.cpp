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
    // Each unit re-encodes in at most the bytes it came from, except a pair from a four-byte
    // sequence, which becomes two three-byte halves.
    bool fourByte = false;
    for (size_t i = 0; i < size; ++i) fourByte |= data[i] >= 0xF0;
    if (!fourByte && bytes.size() > size) __builtin_trap();
    std::u16string again;
    if (!DecodeUtf8Units(bytes.data(), bytes.size(), again) || again != units) __builtin_trap();
    return 0;
}
