/*
 * Turns the command line into a run-mode word and an optional start-up wait. It then maps the word
 * to a role, a start mode and the three start-up check switches, all by exact text comparison.
 */
#include "app/RunMode.h"

#include <climits>

namespace {

bool IsBlank(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\v' || c == L'\f' || c == L'\r';
}

} // namespace

std::wstring TrimBlanks(std::wstring_view text) {
    size_t end = text.size();
    while (end > 0 && IsBlank(text[end - 1])) --end;
    size_t begin = 0;
    while (begin < end && IsBlank(text[begin])) ++begin;
    return std::wstring(text.substr(begin, end - begin));
}

int ParseDecimal(std::wstring_view text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        negative = text[i] == L'-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = value * 10 + (text[i] - L'0');
        // Stopping just past INT_MAX + 1 keeps the long long from overflowing and still lets
        // "-2147483648" reach INT_MIN exactly, while "99999999999" clamps to INT_MAX.
        if (value > static_cast<long long>(INT_MAX) + 1) break;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

RunModeChoice ParseRunMode(std::wstring_view commandTail, const std::vector<std::wstring>& arguments) {
    RunModeChoice choice;
    choice.word = TrimBlanks(commandTail);
    // Three entries are the program path plus two arguments, and then the command tail is ignored:
    // "app.exe sleep 5" gives the word "sleep" and a five-minute wait.
    if (arguments.size() == 3) {
        choice.word = arguments[1];
        int minutes = ParseDecimal(arguments[2]);
        // A negative count would become a wait of weeks once converted to milliseconds.
        if (minutes < 0) minutes = 0;
        if (minutes > kMaxWaitMinutes) minutes = kMaxWaitMinutes;
        choice.waitMinutes = minutes;
    }
    return choice;
}

Role ChooseRole(std::wstring_view word) {
    if (word == L"-hh") return Role::Hidden;
    if (word == L"-animate") return Role::Animate;
    if (word == L"sleep") return Role::Sleep;
    if (word == L"upend") return Role::AfterUpdate;
    return Role::Ordinary;
}

int StartModeOf(Role role) {
    switch (role) {
    case Role::Hidden: return kStartHidden;
    case Role::AfterUpdate: return kStartAfterUpdate;
    case Role::Animate: return kStartWindowless;
    case Role::Sleep:
    case Role::Ordinary: break;
    }
    // Sleep only delays the ordinary start, so it shares the ordinary mode.
    return kStartOrdinary;
}

bool SkipsInstallationCheck(std::wstring_view word) { return word == L"ns"; }
bool SkipsPendingUpdateCheck(std::wstring_view word) { return word == L"update"; }
bool AppliesUpdate(std::wstring_view word) { return word == L"update"; }
