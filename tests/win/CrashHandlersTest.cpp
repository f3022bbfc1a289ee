#include <gtest/gtest.h>

#include "tests/win/TestSupport.h"

namespace {

std::wstring Helper() { return TestBinFolder() + L"crash_helper.exe"; }

TEST(CrashHandlers, AnUnhandledExceptionEndsTheProcessSilently) {
    // A dialog (the system's error report or a debugger) would keep the process alive.
    ProcessResult result = RunProcess(Helper(), L"crash", 20000);
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION));
    EXPECT_EQ(result.output, "5");
}

TEST(CrashHandlers, AnInvalidParameterFailsTheCallInsteadOfTheProcess) {
    ProcessResult result = RunProcess(Helper(), L"invalid-parameter", 20000);
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 3u);
    EXPECT_NE(result.output.find("survived 22"), std::string::npos) << result.output; // EINVAL
    // The report line comes only from run-times that call a handler; msvcrt.dll under Wine does not.
    if (GetProcAddress(GetModuleHandleW(L"msvcrt.dll"), "_set_invalid_parameter_handler")) {
        EXPECT_EQ(result.output.find("in expression "), 0u) << result.output;
    }
}

} // namespace
