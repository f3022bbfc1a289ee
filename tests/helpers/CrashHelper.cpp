// Installs the client's crash handlers, then misbehaves as the argument asks:
//   crash              dereferences a null pointer
//   invalid-parameter  passes an invalid parameter to the run-time library, then reports survival
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cwchar>

#include "app/CrashHandlers.h"

int wmain(int argc, wchar_t** argv) {
    InstallCrashHandlers();
    if (argc > 1 && wcscmp(argv[1], L"crash") == 0) {
        volatile int* nowhere = nullptr;
        *nowhere = 1;
    }
    if (argc > 1 && wcscmp(argv[1], L"invalid-parameter") == 0) {
        errno_t result = wcscpy_s(nullptr, 0, L"x");
        printf("survived %d\n", static_cast<int>(result));
        fflush(stdout);
    }
    return 3;
}
