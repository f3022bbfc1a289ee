// A program that only waits: the process-search tests look for it and end it.
#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    DWORD seconds = argc > 1 ? static_cast<DWORD>(_wtoi(argv[1])) : 60;
    Sleep(seconds * 1000);
    return 0;
}
