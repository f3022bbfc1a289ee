#include "app/CrashReport.h"

namespace {

const wchar_t* OrNull(const wchar_t* text) { return text ? text : L"(null)"; }

} // namespace

std::wstring FormatInvalidParameterReport(const wchar_t* expression, const wchar_t* function,
                                          const wchar_t* file, unsigned line) {
    std::wstring report = L"in expression ";
    report += OrNull(expression);
    report += L", function ";
    report += OrNull(function);
    report += L", file ";
    report += OrNull(file);
    report += L", line ";
    report += std::to_wstring(line);
    report += L"\n";
    return report;
}
