// RIRizerer.dll of the customer-service plug-in: percent-encoding of the texts it puts in queries.
#include <cstddef>

namespace {

// The unreserved characters of RFC 3986 pass unchanged; every other byte, UTF-8 ones included,
// becomes %XX.
bool IsUnreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~';
}

} // namespace

extern "C" __declspec(dllexport) int kiv_query_escape(const char* text, char* out, int capacity) {
    if (!text || !out || capacity <= 0) return -1;
    static const char kHex[] = "0123456789ABCDEF";
    int length = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        const int need = IsUnreserved(*p) ? 1 : 3;
        // Using >= keeps a byte for the zero. With capacity 4, "a b" fails at the space, since 1 +
        // 3 >= 4, and out is left empty.
        if (length + need >= capacity) {
            out[0] = 0;
            return -1;
        }
        if (need == 1) {
            out[length++] = static_cast<char>(*p);
        } else {
            out[length++] = '%';
            out[length++] = kHex[*p >> 4];
            out[length++] = kHex[*p & 15];
        }
    }
    out[length] = 0;
    return length;
}
