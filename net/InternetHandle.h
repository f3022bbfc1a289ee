#pragma once
// Owner of a WinInet handle (session, connection or request).
#include <windows.h>
#include <wininet.h>

#include "framework/Handles.h"

struct InternetHandleTraits {
    using Type = HINTERNET;
    static Type Invalid() { return nullptr; }
    static void Close(Type h) { InternetCloseHandle(h); }
};

using ScopedInternet = UniqueHandle<InternetHandleTraits>;
