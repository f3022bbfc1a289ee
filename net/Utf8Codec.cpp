/*
 * Converts between UTF-8 bytes and 16-bit units; the Windows wide-string overloads reuse the
 * char16_t routines.
 */
#include "net/Utf8Codec.h"

bool EncodeUtf8Units(const char16_t* units, size_t count, std::string& bytes) {
    if (!units) return false;
    bytes.clear();
    // No unit needs more than three bytes, so count * 3 is enough.
    bytes.reserve(count * 3);
    for (size_t i = 0; i < count; ++i) {
        unsigned unit = units[i];
        if (unit < 0x80) {
            bytes.push_back(static_cast<char>(unit));
        } else if (unit < 0x800) {
            bytes.push_back(static_cast<char>(0xC0 | (unit >> 6)));
            bytes.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
        } else {
            // Example: unit 0x20AC gives E2 82 AC; each surrogate half also takes this three-byte
            // path.
            bytes.push_back(static_cast<char>(0xE0 | (unit >> 12)));
            bytes.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
        }
    }
    return true;
}

bool DecodeUtf8Units(const char* bytes, size_t length, std::u16string& units) {
    if (!bytes) return false;
    units.clear();
    const auto* in = reinterpret_cast<const unsigned char*>(bytes);
    size_t i = 0;
    while (i < length) {
        unsigned lead = in[i];
        size_t size;
        char32_t point;
        // The lead byte sets the length and keeps only its payload bits (low 7, 5, 4 or 3).
        if (lead < 0x80) {
            size = 1;
            point = lead;
        } else if (lead >= 0xC0 && lead <= 0xDF) {
            size = 2;
            point = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            size = 3;
            point = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            size = 4;
            point = lead & 0x07;
        } else {
            units.clear(); // a stray continuation byte or a lead byte from 0xF5 up
            return false;
        }
        for (size_t k = 1; k < size; ++k) {
            // Units decoded before a truncated final sequence are kept, and decoding still
            // succeeds.
            if (i + k >= length) return true; // cut short by the end: keep what came before
            unsigned next = in[i + k];
            // After 0xF4 anything from 0x90 up would pass U+10FFFF.
            if (next < 0x80 || next > 0xBF || (k == 1 && lead == 0xF4 && next >= 0x90)) {
                units.clear();
                return false;
            }
            point = (point << 6) | (next & 0x3F);
        }
        // Example: F0 9F 98 80 builds 0x1F600; minus 0x10000 leaves 0xF600, giving D83D then DE00.
        if (point > 0xFFFF) {
            point -= 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 | (point >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 | (point & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(point));
        }
        i += size;
    }
    return true;
}

#ifdef _WIN32
static_assert(sizeof(wchar_t) == sizeof(char16_t));

bool EncodeUtf8Units(std::wstring_view text, std::string& bytes) {
    // An empty view may have a null data pointer, which the core routine would reject; L"" stands
    // in.
    return EncodeUtf8Units(reinterpret_cast<const char16_t*>(text.data() ? text.data() : L""), text.size(), bytes);
}

bool DecodeUtf8Units(const char* bytes, size_t length, std::wstring& text) {
    std::u16string units;
    if (!DecodeUtf8Units(bytes, length, units)) return false;
    // Each char16_t is copied into a wchar_t of the same size, as the static_assert requires.
    text.assign(units.begin(), units.end());
    return true;
}
#endif
