/*
 * Reads the version Windows reports through GetVersionExW and passes it to the number rules. Each
 * query fills a fresh structure, and a failed call makes both answers false.
 */
#include "install/WindowsVersion.h"

#include <windows.h>

#include "install/VersionRules.h"

namespace {

bool ReportedVersion(OSVERSIONINFOW& info) {
    // GetVersionExW reads dwOSVersionInfoSize to know which structure it fills, so the size is set
    // after zeroing.
    info = {};
    info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // The reported (manifest-dependent) version is exactly what the link logic wants.
    return GetVersionExW(&info) != FALSE;
#pragma GCC diagnostic pop
}

} // namespace

bool IsTaskbarVersion() {
    OSVERSIONINFOW info;
    return ReportedVersion(info) && IsTaskbarVersionNumber(info.dwMajorVersion, info.dwMinorVersion);
}

bool IsWindows7() {
    OSVERSIONINFOW info;
    return ReportedVersion(info) &&
           IsWindows7Number(info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion);
}
