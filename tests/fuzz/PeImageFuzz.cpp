// Feeds arbitrary bytes to the check that a downloaded build is a whole 32-bit Windows program;
// the sanitizers catch any read outside the bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ui/PeImageCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly size bytes, so that a read one past the end is caught.
    std::vector<unsigned char> bytes(data, data + size);
    bool accepted = IsCompletePeI386(bytes.data(), bytes.size());
    if (accepted && (size < 64 || bytes[0] != 'M' || bytes[1] != 'Z')) __builtin_trap();
    return 0;
}
