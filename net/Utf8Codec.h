#pragma once
// The client's own UTF-8 codec over 16-bit units. Encoding treats every unit as a code point of its
// own (surrogate halves are not paired); decoding accepts a sequence cut short by the end of the
// input and rejects every other malformed sequence.
#include <cstddef>
#include <string>

// Each unit becomes one, two or three bytes. False (and nothing appended) for a null pointer.
bool EncodeUtf8Units(const char16_t* units, size_t count, std::string& bytes);
// Decodes into 16-bit units (code points beyond 0xFFFF become surrogate pairs). A sequence cut
// short by the end of the input ends the decoding successfully with what came before it; a stray
// continuation byte, a lead byte from 0xF5 up or a bad continuation byte makes it fail. False for
// a null pointer.
bool DecodeUtf8Units(const char* bytes, size_t length, std::u16string& units);

#ifdef _WIN32
// Windows conveniences: wchar_t is a 16-bit unit there.
#include <string_view>
bool EncodeUtf8Units(std::wstring_view text, std::string& bytes);
bool DecodeUtf8Units(const char* bytes, size_t length, std::wstring& text);
#endif
