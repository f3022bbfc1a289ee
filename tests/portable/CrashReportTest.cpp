#include <gtest/gtest.h>

#include "app/CrashReport.h"

namespace {

TEST(CrashReport, InvalidParameterLine) {
    EXPECT_EQ(FormatInvalidParameterReport(L"p != 0", L"f", L"x.c", 12),
              L"in expression p != 0, function f, file x.c, line 12\n");
    // The release run-time passes no details at all.
    EXPECT_EQ(FormatInvalidParameterReport(nullptr, nullptr, nullptr, 0),
              L"in expression (null), function (null), file (null), line 0\n");
}

} // namespace
