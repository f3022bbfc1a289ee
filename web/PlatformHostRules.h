#pragma once
// Which addresses belong to the platform. A page may ask the client to download and run programs
// or to set up customer service only while the window shows a page of the platform's own hosts,
// and the client hands only web addresses to other programs. Plain text rules, no Windows API.
#include <string>
#include <string_view>
#include <vector>

// An "http:" or "https:" address (scheme in any letter case) with "//", a host and, when one is
// written, a port of 1 to 65535. Everything else is refused: "file:", UNC paths, program paths,
// other protocols, and addresses holding white space, control characters or '"' anywhere (a quote
// would end the address early on the command line of the program that the shell starts for it).
bool IsWebAddress(std::wstring_view url);

// The host of a web address in lower case and its port (the scheme's own, 80 or 443, when none is
// written). The user part before an '@' is dropped; '\' ends the host as '/' does, as browsers
// read it. Empty host when the address is no web address.
struct WebHost {
    std::wstring name;
    unsigned port = 0;
};
WebHost WebHostOf(std::wstring_view url);

// Whether url is a web address on one of hosts. Each entry is "host" or "host:port"; an entry
// without a port matches only the scheme's own port. Names compare without regard to ASCII case.
bool IsOnPlatformHost(std::wstring_view url, const std::vector<std::wstring>& hosts);

// The hosts of the deployment table, then overrideHost (the KIV_PLATFORM_HOST value) when it is a
// valid "host" or "host:port".
std::vector<std::wstring> PlatformHosts(std::wstring_view overrideHost);
