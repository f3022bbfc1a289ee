#pragma once
// Character references in text and attribute values: &name; from a short table, &#NNN; and &#xHH;.
#include <string>
#include <string_view>

namespace pagemodel {

// Appends raw with its character references decoded. In attribute values a name without ';'
// followed by a letter, digit or '=' stays as written, so query strings such as "?a=1&copy=2"
// survive.
void AppendDecoded(std::wstring& out, std::wstring_view raw, bool inAttribute);

}  // namespace pagemodel
