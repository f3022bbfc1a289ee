#pragma once
// Rules for what a page may ask the client to download: the file name it chooses and the version
// text of an announced build. No Windows API, so they are tested natively.
#include <cstddef>
#include <string>
#include <string_view>

// Longest name a page may choose; the file is the program folder + name + ".exe".
constexpr size_t kMaxDownloadNameLength = 64;

// True when the name may become program folder + name + ".exe": not empty, not too long, no path
// separator, "..", ":", control character or other character Windows refuses in file names, no
// trailing dot or space, no reserved device name (CON, NUL, COM1 ..., also with an extension), and
// none of the client's own programs (mrvnscmdone, update, unists). Case does not matter.
bool IsAllowedDownloadName(std::wstring_view name);

// The text written as "uversion": the announced version's decimal value as "%d", so that page text
// never reaches the configuration file.
std::wstring UpdateVersionText(std::wstring_view version);
