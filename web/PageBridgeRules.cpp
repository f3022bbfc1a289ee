/*
 * Holds the window.external rules that need no COM. FindPageMethod and RequiredArgumentCount serve
 * name lookup and argument checks. RunJapiCommand picks a WD_JAPI command by substring and either
 * calls the matching owner hook or answers a version query. SplitBar and DecimalValue read
 * '|'-separated parameters, and NewerBuildAnnounced combines them to decide whether a
 * LastClientVersion announcement names a newer build.
 */
#include "web/PageBridgeRules.h"

#include <cstdint>

#include "app/BuildNumber.h"

namespace {

struct MethodName {
    const wchar_t* name;
    long id;
};

// Searched in order with case folded, so the first equal name wins; each name appears once.
constexpr MethodName kMethods[] = {
    {L"API_jihuo", kMethodApiJihuo},
    {L"API_success", kMethodApiSuccess},
    {L"API_close", kMethodApiClose},
    {L"OpenGameWindowNew", kMethodOpenGameWindowNew},
    {L"WD_JAPI", kMethodWdJapi},
    {L"CloseWindow", kMethodCloseWindow},
};

// Folds only A to Z, so letters outside ASCII must match exactly.
wchar_t AsciiLower(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

bool EqualsIgnoringAsciiCase(std::wstring_view a, std::wstring_view b) {
    // Texts of different lengths never match, so an empty name matches nothing.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    }
    return true;
}

enum class Command {
    GetApiVersion,
    OpenGame,
    ShowBindBtn,
    OpenBindPage,
    CloseBindPage,
    AccountBindSuccess,
    AccountRegisterSuccess,
    PreloadClient,
    InstallClient,
    GetClientVersion,
    LastClientVersion,
    ShowIM,
    DialogBoxTopInfo,
};

struct CommandName {
    const wchar_t* name;
    Command command;
};

// Tested in this order: the first name found inside the command text wins, so "OpenGameWindowNew"
// is "OpenGame".
constexpr CommandName kCommands[] = {
    {L"getApiVersion", Command::GetApiVersion},
    {L"OpenGame", Command::OpenGame},
    {L"ShowBindBtn", Command::ShowBindBtn},
    {L"OpenBindPage", Command::OpenBindPage},
    {L"CloseBindPage", Command::CloseBindPage},
    {L"AccountBindSuccess", Command::AccountBindSuccess},
    {L"AccountRegisterSuccess", Command::AccountRegisterSuccess},
    {L"PreloadClient", Command::PreloadClient},
    {L"InstallClient", Command::InstallClient},
    {L"getClientVersion", Command::GetClientVersion},
    {L"LastClientVersion", Command::LastClientVersion},
    {L"ShowIM", Command::ShowIM},
    {L"DialogBoxTopInfo", Command::DialogBoxTopInfo},
};

// Keeps every IJSDispatch default unchanged.
struct NoOwner : IJSDispatch {};

} // namespace

std::optional<long> FindPageMethod(std::wstring_view name) {
    for (const MethodName& method : kMethods) {
        if (EqualsIgnoringAsciiCase(name, method.name)) return method.id;
    }
    return std::nullopt;
}

unsigned RequiredArgumentCount(long methodId) {
    switch (methodId) {
    case kMethodOpenGameWindowNew: return 4;
    case kMethodWdJapi: return 1;
    default: return 0;
    }
}

std::optional<std::wstring> RunJapiCommand(IJSDispatch* owner, std::wstring_view command,
                                           const std::wstring& parameter) {
    const CommandName* selected = nullptr;
    for (const CommandName& row : kCommands) {
        // A case-sensitive substring search: "xShowIMx" selects ShowIM, while "showim" selects
        // nothing and returns no text.
        if (command.find(row.name) != std::wstring_view::npos) {
            selected = &row;
            break;
        }
    }
    if (!selected) return std::nullopt;

    switch (selected->command) {
    // Version queries are answered before the owner is consulted, so they work with a null owner.
    case Command::GetApiVersion:
        return std::wstring(L"1");
    case Command::GetClientVersion:
        return std::to_wstring(ClientBuildNumber());
    default:
        break;
    }
    // Without an owner the calls reach the do-nothing defaults, as with an owner that serves nothing.
    static NoOwner nobody;
    if (!owner) owner = &nobody;
    switch (selected->command) {
    case Command::OpenGame: owner->OnOpenGame(parameter); break;
    case Command::ShowBindBtn: owner->OnShowBindBtn(); break;
    case Command::OpenBindPage: owner->OnOpenBindPage(parameter); break;
    case Command::CloseBindPage: owner->OnCloseBindPage(parameter); break;
    case Command::AccountBindSuccess: owner->OnAccountBindSuccess(parameter); break;
    case Command::AccountRegisterSuccess: owner->OnAccountRegisterSuccess(parameter); break;
    // The owner's numeric answer goes back to the page as its decimal text.
    case Command::PreloadClient: return std::to_wstring(owner->OnPreloadClient(parameter));
    case Command::InstallClient: return std::to_wstring(owner->OnInstallClient(parameter));
    case Command::LastClientVersion: owner->OnLastClientVersion(parameter); break;
    case Command::ShowIM: owner->OnShowIM(parameter); break;
    case Command::DialogBoxTopInfo: owner->OnDialogBoxTopInfo(parameter); break;
    case Command::GetApiVersion:
    case Command::GetClientVersion: break;
    }
    return std::nullopt;
}

BarParts SplitBar(std::wstring_view parameter) {
    BarParts parts;
    size_t first = parameter.find(L'|');
    if (first == std::wstring_view::npos) {
        // With no bar, the whole text is t0, and t1 and t2 stay empty.
        parts.t0 = parameter;
        return parts;
    }
    parts.t0 = parameter.substr(0, first);
    std::wstring_view rest = parameter.substr(first + 1);
    size_t second = rest.find(L'|');
    if (second == std::wstring_view::npos) {
        // With one bar the rest goes to t2, not t1, so "A|B" leaves t1 empty.
        parts.t2 = rest;
    } else {
        parts.t1 = rest.substr(0, second);
        parts.t2 = rest.substr(second + 1);
    }
    return parts;
}

int32_t DecimalValue(std::wstring_view text) {
    size_t at = 0;
    while (at < text.size() && (text[at] == L' ' || (text[at] >= L'\t' && text[at] <= L'\r'))) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == L'+' || text[at] == L'-')) negative = text[at++] == L'-';
    // Accumulated with a ceiling just past the 32-bit range, so long digit runs cannot overflow.
    constexpr int64_t kCeiling = int64_t{INT32_MAX} + 1;
    int64_t value = 0;
    for (; at < text.size() && text[at] >= L'0' && text[at] <= L'9'; ++at) {
        value = value * 10 + (text[at] - L'0');
        // Once past the ceiling the value stays there, e.g. "99999999999" holds at 2147483648.
        if (value > kCeiling) value = kCeiling;
    }
    // The ceiling is one more than INT32_MAX, so "-2147483648" gives exactly INT32_MIN, and larger
    // magnitudes clamp there too.
    if (negative) return value >= kCeiling ? INT32_MIN : static_cast<int32_t>(-value);
    return value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
}

std::optional<UpdateAnnouncement> NewerBuildAnnounced(std::wstring_view parameter) {
    BarParts parts = SplitBar(parameter);
    // t1 is the version: "7|1200|u" with build 1100 gives id 7, version 1200 and url u; "7|1100|u"
    // gives nothing, as does an empty t2.
    if (DecimalValue(parts.t1) <= ClientBuildNumber() || parts.t2.empty()) return std::nullopt;
    return UpdateAnnouncement{parts.t0, parts.t1, parts.t2};
}
