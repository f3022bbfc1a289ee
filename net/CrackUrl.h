#pragma once
// A URL taken apart by the system's internet library.
#include <string>

struct UrlComponents {
    int scheme = 0;         // INTERNET_SCHEME_* number
    std::wstring host;
    unsigned short port = 0;
    std::wstring path;      // the URL path, "/" when the URL has none
    std::wstring extra;     // the query with its "?" (and any fragment)
};

// False when the URL cannot be parsed or one of its parts exceeds 1000 characters.
bool CrackUrl(const std::wstring& url, UrlComponents& parts);
