/*
 * Has InternetCrackUrlW copy each part into its own stack buffer, then copies scheme, host, port,
 * path and query into parts.
 */
#include "net/CrackUrl.h"

#include <windows.h>
#include <wininet.h>

bool CrackUrl(const std::wstring& url, UrlComponents& parts) {
    constexpr DWORD kPartCapacity = 1000;
    wchar_t scheme[kPartCapacity], host[kPartCapacity], user[kPartCapacity], password[kPartCapacity],
        path[kPartCapacity], extra[kPartCapacity];
    // The first member must hold the structure's size; every other member starts zeroed.
    URL_COMPONENTSW components = {sizeof(components)};
    components.lpszScheme = scheme;
    components.dwSchemeLength = kPartCapacity;
    components.lpszHostName = host;
    components.dwHostNameLength = kPartCapacity;
    components.lpszUserName = user;
    components.dwUserNameLength = kPartCapacity;
    components.lpszPassword = password;
    components.dwPasswordLength = kPartCapacity;
    components.lpszUrlPath = path;
    components.dwUrlPathLength = kPartCapacity;
    components.lpszExtraInfo = extra;
    components.dwExtraInfoLength = kPartCapacity;
    // On success, each length field holds the characters written for its part, which the assigns
    // below rely on.
    if (url.empty() || !InternetCrackUrlW(url.c_str(), static_cast<DWORD>(url.size()), 0, &components)) return false;

    parts.scheme = components.nScheme;
    parts.host.assign(host, components.dwHostNameLength);
    parts.port = components.nPort;
    parts.path.assign(path, components.dwUrlPathLength);
    if (parts.path.empty()) parts.path = L"/";
    parts.extra.assign(extra, components.dwExtraInfoLength);
    return true;
}
