/*
 * Checks the Windows version predicates: the taskbar test takes 6.0 to 6.3 and 10.0 but not 5.1 or
 * 6.4, and the Windows 7 test needs platform 2 with exactly 6.1.
 */
#include <gtest/gtest.h>

#include "install/VersionRules.h"

namespace {

TEST(VersionRules, TaskbarAndWindows7Tests) {
    const struct {
        unsigned platform, major, minor;
        bool taskbar, windows7;
    } cases[] = {
        {2, 5, 1, false, false}, // XP
        {2, 6, 0, true, false},  // Vista
        {2, 6, 1, true, true},   // 7
        {2, 6, 2, true, false},  // 8 and later without a compatibility manifest
        {2, 6, 3, true, false},
        {2, 10, 0, true, false},
        {2, 6, 4, false, false},
        {1, 6, 1, true, false},  // not NT
    };
    for (const auto& c : cases) {
        // The taskbar test takes no platform, so the platform-1 row still expects true there.
        EXPECT_EQ(IsTaskbarVersionNumber(c.major, c.minor), c.taskbar) << c.major << "." << c.minor;
        EXPECT_EQ(IsWindows7Number(c.platform, c.major, c.minor), c.windows7) << c.major << "." << c.minor;
    }
}

} // namespace
