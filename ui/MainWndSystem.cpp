/*
 * Asks the system whether a network is up; false when sensapi.dll or its IsNetworkAlive export
 * cannot be found.
 */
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

