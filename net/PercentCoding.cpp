/*
 * Converts bytes to and from percent-encoded URL text. Encoding keeps a small set of characters
 * and writes every other byte as "%" and two upper-case hex digits. Decoding turns each valid
 * "%XY" back into its byte and copies everything else through unchanged.
 */
#include "net/PercentCoding.h"

namespace {

// Returns a hex digit's value in either case, or -1 so that the decoder leaves a bad escape as it
// is.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool KeptAsIs(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
           c == '.' || c == '@' || c == '_';
}

} // namespace

std::string PercentEncodeBytes(std::string_view bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 3);
    for (char c : bytes) {
        auto byte = static_cast<unsigned char>(c);
        if (KeptAsIs(byte)) {
            text.push_back(c);
        } else {
            text.push_back('%');
            // High half first, then low: a space, byte 0x20, becomes "%20".
            text.push_back(digits[byte >> 4]);
            text.push_back(digits[byte & 15]);
        }
    }
    return text;
}

std::string PercentDecodeBytes(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Two characters must follow the "%": the check comes before they are read.
        if (text[i] == '%' && text.size() - i > 2) {
            int high = HexValue(text[i + 1]);
            int low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                // For "%4a": high is 4 and low is 10, so the byte is 0x4A.
                bytes.push_back(static_cast<char>(high << 4 | low));
                // Skips the two digits; the loop's ++i then steps past the second.
                i += 2;
                continue;
            }
        }
        bytes.push_back(text[i]);
    }
    return bytes;
}
