// Feeds arbitrary page input (a WD_JAPI command and its parameter, addresses) to the bridge's and
// the page windows' rules, and checks what must hold for any input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/BuildNumber.h"
#include "web/PageBridgeRules.h"
#include "web/PageRules.h"
#include "web/PlatformHostRules.h"
#include "web/PortalRules.h"

namespace {

// Checks what the owner is handed: the parameter as given, and splits that put it back together.
class CheckingOwner : public IJSDispatch {
public:
    explicit CheckingOwner(const std::wstring& parameter) : parameter_(parameter) {}
    int OnPreloadClient(std::wstring p) override { return Check(p), 2; }
    int OnInstallClient(std::wstring p) override { return Check(p), -7; }
    void OnOpenGame(std::wstring p) override { Check(p); }
    void OnLastClientVersion(std::wstring p) override {
        Check(p);
        auto update = NewerBuildAnnounced(p);
        if (update && (update->url.empty() || DecimalValue(update->version) <= ClientBuildNumber())) __builtin_trap();
    }

private:
    void Check(const std::wstring& p) const {
        if (p != parameter_) __builtin_trap();
    }
    const std::wstring& parameter_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Two bytes a character, as the 16-bit units the browser hands over; the first 0 ends the command.
    std::wstring text;
    for (size_t i = 0; i + 1 < size; i += 2) text.push_back(static_cast<wchar_t>(data[i] | (data[i + 1] << 8)));
    size_t cut = text.find(L'\0');
    std::wstring command = text.substr(0, cut);
    std::wstring parameter = cut == std::wstring::npos ? std::wstring() : text.substr(cut + 1);

    CheckingOwner owner(parameter);
    auto result = RunJapiCommand(&owner, command, parameter);
    if (result && result->empty()) __builtin_trap();
    FindPageMethod(command);

    BarParts parts = SplitBar(parameter);
    size_t bars = 0;
    for (wchar_t c : parameter) bars += c == L'|';
    std::wstring joined = bars == 0   ? parts.t0
                          : bars == 1 ? parts.t0 + L"|" + parts.t2
                                      : parts.t0 + L"|" + parts.t1 + L"|" + parts.t2;
    if (joined != parameter) __builtin_trap();
    if (parts.t0.find(L'|') != std::wstring::npos || parts.t1.find(L'|') != std::wstring::npos) __builtin_trap();

    // A redirect never leads back to a load-game address, so it cannot repeat itself.
    std::wstring target = LoadGameTarget(text);
    if (!target.empty() && !LoadGameTarget(target).empty()) __builtin_trap();
    if (!target.empty() && target.rfind(L"http:", 0) != 0) __builtin_trap();
    for (PageWindow window : {PageWindow::WebPopup, PageWindow::Game, PageWindow::Activation, PageWindow::Chat}) {
        NewWindowAction action = NewWindowRule(window, text);
        if (action.takeGameUrl && action.openWithShell) __builtin_trap();
        if (action.openWithShell && !IsWebAddress(text)) __builtin_trap();
        KeystrokeRule(window, static_cast<unsigned>(size), static_cast<uintptr_t>(text.size()));
    }

    // An address on a platform host is a web address whose host is exactly one of the hosts; a
    // portal address keeps the ids inside their own parameters.
    static const std::vector<std::wstring> hosts = PlatformHosts(L"127.0.0.1:5000");
    if (IsOnPlatformHost(text, hosts)) {
        WebHost host = WebHostOf(text);
        if (!IsWebAddress(text) || host.name.empty()) __builtin_trap();
        bool named = false;
        for (const std::wstring& entry : hosts) named = named || entry.substr(0, entry.find(L':')) == host.name;
        if (!named) __builtin_trap();
    }
    std::wstring portal = PortalAddress(L"http://h", command, parameter, L"icon");
    size_t ampersands = 0;
    for (wchar_t c : portal) ampersands += c == L'&';
    if (ampersands != 2 || portal.find(L'#') != std::wstring::npos) __builtin_trap();
    return 0;
}
