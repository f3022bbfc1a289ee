#pragma once
// The platform's addresses. They are deployment values: the defaults name hosts under the reserved
// ".example" domain, and the environment variable KIV_PLATFORM_HOST (host or host:port) replaces the
// host of every one of them, so that tests and demos reach a local stand-in platform.
#include <string>
#include <string_view>

enum class PlatformAddress {
    MainSite,            // scheme and host of the main web site; pages append their paths
    StatisticsServer,    // the statistics server; pings go to its "/count.do"
    PaymentPage,         // the game's payment page
    CustomerServicePage, // the customer-service page
    ForumPage,           // the forum home page
    GameHomePage,        // the game's home page
    AboutPage,           // the platform's home page shown in the list of installed programs
    CustomerServiceHost, // the customer-service server the plug-in speaks to (only its host is used)
};

constexpr wchar_t kPlatformHostVariable[] = L"KIV_PLATFORM_HOST";

// The fixed four-letter game code of the activation page.
constexpr wchar_t kActivationGameCode[] = L"mrvn";

// The address as deployed, with the host replaced when KIV_PLATFORM_HOST is set and valid.
std::wstring GetPlatformAddress(PlatformAddress which);
// Only the host (and port, when one is given) of that address.
std::wstring GetPlatformHost(PlatformAddress which);

// The default address, without any replacement.
std::wstring_view DefaultPlatformAddress(PlatformAddress which);

// Pure helpers behind the two calls above.
bool IsValidHostOverride(std::wstring_view host);        // host or host:port, nothing else
std::wstring UrlHostPart(std::wstring_view url);          // "http://h:1/p" -> "h:1"
std::wstring ReplaceUrlHost(std::wstring_view url, std::wstring_view host);
