#pragma once
#include <string>

// The line written when the run-time library reports an invalid parameter. Null texts (the release
// run-time passes no details) print as "(null)".
std::wstring FormatInvalidParameterReport(const wchar_t* expression, const wchar_t* function,
                                          const wchar_t* file, unsigned line);
