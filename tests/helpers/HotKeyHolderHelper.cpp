// A program that holds a system-wide hot key for a while, as another application would.
//   hotkey_holder MODIFIERS VIRTUAL_KEY SECONDS   (RegisterHotKey's MOD_* flags and key code, decimal)
// Exits with 1 when the key cannot be registered.
#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    if (argc < 4) return 2;
    UINT modifiers = static_cast<UINT>(_wtoi(argv[1]));
    UINT key = static_cast<UINT>(_wtoi(argv[2]));
    DWORD seconds = static_cast<DWORD>(_wtoi(argv[3]));
    HWND window = CreateWindowExW(0, L"STATIC", L"hot-key holder", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                                  nullptr);
    if (!window || !RegisterHotKey(window, 1, modifiers, key)) return 1;
    DWORD end = GetTickCount() + seconds * 1000;
    MSG message;
    while (static_cast<LONG>(end - GetTickCount()) > 0) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }
    UnregisterHotKey(window, 1);
    DestroyWindow(window);
    return 0;
}
