#pragma once
// The texts of the statistics ping that need no system call: the channel, the signed text, the
// query and the alphabet shift of the scramble.
#include <string>
#include <string_view>

// The salt that ends the signed text.
constexpr wchar_t kPingSalt[] = L"tovrik^%&)!@*#";

// "from" without a leading lower-case "zc".
std::wstring PingChannel(std::wstring_view from);

// What the signature digests: channel, version, type, machine text, time and the salt, in order.
std::wstring PingSignedText(std::wstring_view channel, std::wstring_view version, std::wstring_view type,
                            std::wstring_view machine, std::wstring_view time);

// "type=%s&from=%s&version=%s&sn=%s&code=%s&time=%s", nothing percent-encoded.
std::wstring PingQuery(std::wstring_view type, std::wstring_view channel, std::wstring_view version,
                       std::wstring_view sn, std::wstring_view code, std::wstring_view time);

// Steps two and three of the scramble: the base64 text reversed, then every letter and digit
// replaced by the next one of "A..Za..z0..9" ("9" by "A"); "+", "/" and "=" stay.
std::string ReverseAndShift(std::string_view base64);
