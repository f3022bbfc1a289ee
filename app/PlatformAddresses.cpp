/*
 * Looks each address up in a fixed table and rereads KIV_PLATFORM_HOST on every call. A value that
 * passes IsValidHostOverride replaces the text between "://" and the first "/", "?" or "#". An
 * unset or invalid value leaves the default unchanged.
 */
#include "app/PlatformAddresses.h"

#include "app/Environment.h"

namespace {

struct AddressEntry {
    PlatformAddress which;
    const wchar_t* address;
};

// Every platform address the client uses. The payment page's "?g=mrvn" and the customer-service
// page's "/kefu/" are fixed by the platform; the hosts are ours to choose.
constexpr AddressEntry kAddresses[] = {
    {PlatformAddress::MainSite, L"http://www.kiv.example"},
    {PlatformAddress::StatisticsServer, L"http://stat.kiv.example"},
    {PlatformAddress::PaymentPage, L"http://pay.kiv.example/?g=mrvn"},
    {PlatformAddress::CustomerServicePage, L"http://www.kiv.example/kefu/"},
    {PlatformAddress::ForumPage, L"http://bbs.kiv.example/"},
    {PlatformAddress::GameHomePage, L"http://mrvn.kiv.example/"},
    {PlatformAddress::AboutPage, L"http://www.kiv.example/"},
    {PlatformAddress::CustomerServiceHost, L"http://cs.kiv.example"},
};

size_t HostBegin(std::wstring_view url) {
    // With no scheme, the host starts at the first character.
    size_t scheme = url.find(L"://");
    return scheme == std::wstring_view::npos ? 0 : scheme + 3;
}

size_t HostEnd(std::wstring_view url, size_t begin) {
    size_t end = url.find_first_of(L"/?#", begin);
    return end == std::wstring_view::npos ? url.size() : end;
}

bool IsHostCharacter(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
           c == L'.' || c == L'-' || c == L'_';
}

} // namespace

std::wstring_view DefaultPlatformAddress(PlatformAddress which) {
    for (const AddressEntry& entry : kAddresses) {
        if (entry.which == which) return entry.address;
    }
    // A value with no table entry gives the empty address.
    return {};
}

bool IsValidHostOverride(std::wstring_view host) {
    // Without a colon, substr(0, npos) keeps the whole text as the name.
    size_t colon = host.find(L':');
    std::wstring_view name = host.substr(0, colon);
    if (name.empty()) return false;
    for (wchar_t c : name) {
        if (!IsHostCharacter(c)) return false;
    }
    if (colon == std::wstring_view::npos) return true;
    std::wstring_view port = host.substr(colon + 1);
    // At most five digits keeps value within unsigned; "host:" and "host:123456" fail, as does a
    // second colon, since it is not a digit.
    if (port.empty() || port.size() > 5) return false;
    unsigned value = 0;
    for (wchar_t c : port) {
        if (c < L'0' || c > L'9') return false;
        value = value * 10 + static_cast<unsigned>(c - L'0');
    }
    // Port 0 is rejected: "h:0" fails and "h:65535" passes.
    return value >= 1 && value <= 65535;
}

std::wstring UrlHostPart(std::wstring_view url) {
    size_t begin = HostBegin(url);
    return std::wstring(url.substr(begin, HostEnd(url, begin) - begin));
}

std::wstring ReplaceUrlHost(std::wstring_view url, std::wstring_view host) {
    size_t begin = HostBegin(url);
    size_t end = HostEnd(url, begin);
    std::wstring result(url.substr(0, begin));
    result += host;
    result += url.substr(end);
    return result;
}

std::wstring GetPlatformAddress(PlatformAddress which) {
    std::wstring_view address = DefaultPlatformAddress(which);
    std::wstring host = ReadEnvironmentText(kPlatformHostVariable);
    // An empty or invalid override falls back to the default rather than failing.
    if (host.empty() || !IsValidHostOverride(host)) return std::wstring(address);
    return ReplaceUrlHost(address, host);
}

std::wstring GetPlatformHost(PlatformAddress which) {
    return UrlHostPart(GetPlatformAddress(which));
}
