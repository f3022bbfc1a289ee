/*
 * Decides whether an address is an http or https web address and whether it names one of the
 * platform's hosts. Parse is the only parser: it checks the scheme, refuses forbidden characters,
 * cuts out the authority, drops any user part and splits the host from the port. IsWebAddress,
 * WebHostOf and IsOnPlatformHost all read its result. PlatformHosts builds the host list those
 * checks compare against. Case folding covers ASCII only, so non-ASCII host letters must match
 * exactly.
 */
#include "web/PlatformHostRules.h"

#include <optional>

#include "app/PlatformAddresses.h"

namespace {

// Every address of the deployment table: the platform's hosts are theirs.
constexpr PlatformAddress kDeployedAddresses[] = {
    PlatformAddress::MainSite,  PlatformAddress::StatisticsServer, PlatformAddress::PaymentPage,
    PlatformAddress::CustomerServicePage, PlatformAddress::ForumPage, PlatformAddress::GameHomePage,
    PlatformAddress::AboutPage,
};

// Only A to Z are folded; every other character, ASCII or not, stays as it is.
wchar_t AsciiLower(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

std::wstring AsciiLower(std::wstring_view text) {
    std::wstring lower(text);
    for (wchar_t& c : lower) c = AsciiLower(c);
    return lower;
}

bool StartsWithIgnoringCase(std::wstring_view text, std::wstring_view prefix) {
    return text.size() >= prefix.size() && AsciiLower(text.substr(0, prefix.size())) == prefix;
}

// Characters no address handed on may hold.
bool IsForbidden(wchar_t c) { return c <= L' ' || c == 0x7F || c == L'"'; }

// Port digits: 1 to 65535, nothing else.
std::optional<unsigned> PortValue(std::wstring_view digits) {
    // More than five digits is refused before the loop, which also keeps value far inside the
    // unsigned range.
    if (digits.empty() || digits.size() > 5) return std::nullopt;
    unsigned value = 0;
    for (wchar_t c : digits) {
        if (c < L'0' || c > L'9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - L'0');
    }
    // Port 0 is refused. "00080" passes as 80, because leading zeros fit inside the five-digit
    // limit.
    if (value < 1 || value > 65535) return std::nullopt;
    return value;
}

struct ParsedAddress {
    unsigned defaultPort = 0;
    std::wstring_view host; // the host as written, without user part and port
    std::optional<unsigned> port;
    bool valid = false;
};

ParsedAddress Parse(std::wstring_view url) {
    ParsedAddress parsed;
    std::wstring_view rest;
    if (StartsWithIgnoringCase(url, L"http://")) {
        parsed.defaultPort = 80;
        rest = url.substr(7);
    } else if (StartsWithIgnoringCase(url, L"https://")) {
        parsed.defaultPort = 443;
        rest = url.substr(8);
    } else {
        return parsed;
    }
    // The whole address is checked, not just the authority, so a space or quote in the path also
    // refuses it.
    for (wchar_t c : url) {
        if (IsForbidden(c)) return parsed;
    }
    std::wstring_view authority = rest.substr(0, rest.find_first_of(L"/\\?#"));
    size_t at = authority.rfind(L'@');
    if (at != std::wstring_view::npos) authority = authority.substr(at + 1);
    // The last colon splits the host from the port: "host:8080" gives "host" and 8080. With no
    // colon, substr(0, npos) keeps the whole authority as the host.
    size_t colon = authority.rfind(L':');
    parsed.host = authority.substr(0, colon);
    if (colon != std::wstring_view::npos) {
        parsed.port = PortValue(authority.substr(colon + 1));
        if (!parsed.port) return parsed;
    }
    parsed.valid = !parsed.host.empty();
    return parsed;
}

} // namespace

bool IsWebAddress(std::wstring_view url) { return Parse(url).valid; }

WebHost WebHostOf(std::wstring_view url) {
    ParsedAddress parsed = Parse(url);
    if (!parsed.valid) return {};
    return WebHost{AsciiLower(parsed.host), parsed.port.value_or(parsed.defaultPort)};
}

bool IsOnPlatformHost(std::wstring_view url, const std::vector<std::wstring>& hosts) {
    ParsedAddress parsed = Parse(url);
    if (!parsed.valid) return false;
    std::wstring name = AsciiLower(parsed.host);
    unsigned port = parsed.port.value_or(parsed.defaultPort);
    for (const std::wstring& entry : hosts) {
        std::wstring_view view = entry;
        // Entries split at their first colon, while addresses split at their last.
        size_t colon = view.find(L':');
        std::wstring_view entryName = view.substr(0, colon);
        // Entries with an empty name are skipped, so an entry like ":80" matches nothing.
        if (entryName.empty() || AsciiLower(entryName) != name) continue;
        if (colon == std::wstring_view::npos) {
            // A host named without a port serves on the scheme's own port.
            if (port == parsed.defaultPort) return true;
            continue;
        }
        std::optional<unsigned> entryPort = PortValue(view.substr(colon + 1));
        // An entry whose port digits are bad never matches.
        if (entryPort && *entryPort == port) return true;
    }
    return false;
}

std::vector<std::wstring> PlatformHosts(std::wstring_view overrideHost) {
    std::vector<std::wstring> hosts;
    for (PlatformAddress which : kDeployedAddresses) {
        std::wstring host = UrlHostPart(DefaultPlatformAddress(which));
        // Table addresses whose host part comes back empty are left out rather than added as empty
        // entries.
        if (!host.empty()) hosts.push_back(std::move(host));
    }
    // The override goes after the table hosts, and only when IsValidHostOverride accepts it. A
    // name the table already holds is added again.
    if (!overrideHost.empty() && IsValidHostOverride(overrideHost)) hosts.emplace_back(overrideHost);
    return hosts;
}
