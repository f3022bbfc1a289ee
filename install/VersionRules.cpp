/*
 * Classifies bare version numbers without calling the system: taskbar-capable versions, and
 * Windows 7 exactly.
 */
#include "install/VersionRules.h"

bool IsTaskbarVersionNumber(unsigned major, unsigned minor) {
    return major > 5 && minor < 4;
}

bool IsWindows7Number(unsigned platformId, unsigned major, unsigned minor) {
    constexpr unsigned kPlatformNt = 2;
    return platformId == kPlatformNt && major == 6 && minor == 1;
}
