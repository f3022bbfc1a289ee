/*
 * Returns an environment variable's text, or empty when it is unset or empty, on Windows through
 * the wide API and elsewhere through getenv.
 */
#include "app/Environment.h"

#ifdef _WIN32
#include <windows.h>

std::wstring ReadEnvironmentText(const wchar_t* name) {
    DWORD needed = GetEnvironmentVariableW(name, nullptr, 0);
    // The size asked for counts the terminating null: "ab" gives 3, and the second call then
    // writes 2.
    if (needed == 0) return {};
    std::wstring value(needed, L'\0');
    DWORD written = GetEnvironmentVariableW(name, value.data(), needed);
    // A variable that grew between the two calls reports a larger size, and that case reads as
    // unset.
    if (written == 0 || written >= needed) return {};
    value.resize(written);
    return value;
}

#else
#include <cstdlib>

std::wstring ReadEnvironmentText(const wchar_t* name) {
    std::string narrowName;
    for (const wchar_t* p = name; *p; ++p) narrowName.push_back(static_cast<char>(*p));
    const char* value = std::getenv(narrowName.c_str());
    if (!value) return {};
    std::wstring wide;
    for (const char* p = value; *p; ++p) wide.push_back(static_cast<unsigned char>(*p));
    return wide;
}
#endif
