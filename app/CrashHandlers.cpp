/*
 * Installs two process-wide handlers. An unhandled-exception filter writes a fixed marker to
 * standard output and lets the process end without a report dialog. An invalid-parameter handler,
 * set in the linked run-time and also in the system msvcrt.dll where it is exported, prints one
 * formatted line and lets the call fail.
 */
#include "app/CrashHandlers.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/CrashReport.h"

namespace {

void WriteToStandardOutput(const std::wstring& text) {
    // The first call only measures the UTF-8 size, and the second fills a buffer of exactly that
    // size.
    int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                   nullptr, nullptr);
    if (size <= 0) return;
    std::string narrow(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), narrow.data(), size,
                        nullptr, nullptr);
    fwrite(narrow.data(), 1, narrow.size(), stdout);
    fflush(stdout);
}

LONG WINAPI EndSilently(EXCEPTION_POINTERS*) {
    fputs("5", stdout);
    fflush(stdout);
    // Returning this from the top-level filter ends the process instead of showing the system
    // dialog.
    return EXCEPTION_EXECUTE_HANDLER;
}

void ReportInvalidParameter(const wchar_t* expression, const wchar_t* function, const wchar_t* file,
                            unsigned line, uintptr_t) {
    WriteToStandardOutput(FormatInvalidParameterReport(expression, function, file, line));
}

// The system's msvcrt.dll offers the handler only on some Windows versions (and not under Wine);
// where it does not, its invalid-parameter path already fails the call without ending the process.
void SetRuntimeInvalidParameterHandler() {
    using SetHandler = _invalid_parameter_handler(__cdecl*)(_invalid_parameter_handler);
    HMODULE runtime = GetModuleHandleW(L"msvcrt.dll");
    auto set = runtime ? reinterpret_cast<SetHandler>(
                             reinterpret_cast<void*>(GetProcAddress(runtime, "_set_invalid_parameter_handler")))
                       : nullptr;
    if (set) set(ReportInvalidParameter);
    // The run-time the program links gets the handler too, whether or not msvcrt.dll offered one.
    _set_invalid_parameter_handler(ReportInvalidParameter);
}

} // namespace

void InstallCrashHandlers() {
    SetUnhandledExceptionFilter(EndSilently);
    SetRuntimeInvalidParameterHandler();
}
