#include "ui/MainWndSystem.h"

#include "framework/Handles.h"

bool QueryNetworkAlive() {
    using IsNetworkAliveFunction = BOOL(WINAPI*)(LPDWORD);
    ScopedModule sensapi(LoadLibraryW(L"sensapi.dll"));
    if (!sensapi) return false;
    auto isNetworkAlive =
        reinterpret_cast<IsNetworkAliveFunction>(reinterpret_cast<void*>(GetProcAddress(sensapi.Get(), "IsNetworkAlive")));
    if (!isNetworkAlive) return false;
    DWORD flags = 0; // which kinds of network are up: not needed
    return isNetworkAlive(&flags) != FALSE;
}

bool EnableDebugPrivilege() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return false;
    ScopedHandle owned(token);
    TOKEN_PRIVILEGES privileges = {};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    if (!LookupPrivilegeValueW(nullptr, SE_DEBUG_NAME, &privileges.Privileges[0].Luid)) return false;
    if (!AdjustTokenPrivileges(token, FALSE, &privileges, sizeof(privileges), nullptr, nullptr)) return false;
    return GetLastError() == ERROR_SUCCESS;
}
