/*
 * Wraps the Windows code-page converters in the usual two calls, one to size the output and one to
 * fill it. A failure of either gives an empty result.
 */
#include "net/CodePages.h"

#include <windows.h>

namespace {

std::string WideToBytes(UINT codePage, std::wstring_view text, const char* defaultChar) {
    if (text.empty()) return {};
    int length = static_cast<int>(text.size());
    // The input length is passed explicitly, so no NUL is counted and the result needs no
    // trimming.
    int size = WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0, defaultChar, nullptr);
    if (size <= 0) return {};
    std::string bytes(static_cast<size_t>(size), '\0');
    size = WideCharToMultiByte(codePage, 0, text.data(), length, bytes.data(), size, defaultChar, nullptr);
    if (size <= 0) return {};
    bytes.resize(static_cast<size_t>(size));
    return bytes;
}

} // namespace

std::string WideToAnsi(std::wstring_view text) {
    // Unmapped characters become the given default; a null default lets the system pick its own.
    return WideToBytes(CP_ACP, text, "_");
}

std::string WideToAnsiSystemDefault(std::wstring_view text) {
    return WideToBytes(CP_ACP, text, nullptr);
}

std::string WideToUtf8(std::wstring_view text) {
    return WideToBytes(CP_UTF8, text, nullptr);
}

std::wstring AnsiToWide(const char* text) {
    if (!text || !*text) return {};
    // With -1 the count includes the terminating NUL, so a size of 1 means empty text, and the
    // final resize drops the NUL.
    int size = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (size <= 1) return {};
    std::wstring wide(static_cast<size_t>(size), L'\0');
    size = MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), size);
    if (size <= 1) return {};
    wide.resize(static_cast<size_t>(size - 1));
    return wide;
}
