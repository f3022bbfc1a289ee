#pragma once
// Percent-encoding of URL parameters over bytes; the wide-text wrappers live in Encoders.h.
#include <string>
#include <string_view>

// ASCII letters, digits and "*-.@_" stay; every other byte becomes "%" and two upper-case digits.
std::string PercentEncodeBytes(std::string_view bytes);
// "%" and two hexadecimal digits (either case) become that byte; "+" stays "+". A "%" that is not
// followed by two hexadecimal digits (also one at the very end) is kept as it is, together with
// the characters after it.
std::string PercentDecodeBytes(std::string_view text);
