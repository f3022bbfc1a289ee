#pragma once
// Conversions between the system's wide text and byte strings at the network boundary. Each is
// named for its encoding; none guesses. An error gives an empty result.
#include <string>
#include <string_view>

// ANSI code page; a character without a mapping becomes "_".
std::string WideToAnsi(std::wstring_view text);
// ANSI code page with the system's own default character for unmapped text (what the platform
// digests the same text with).
std::string WideToAnsiSystemDefault(std::wstring_view text);
// UTF-8 through the system's converter.
std::string WideToUtf8(std::wstring_view text);
// ANSI code page to wide text; null gives the empty text.
std::wstring AnsiToWide(const char* text);
