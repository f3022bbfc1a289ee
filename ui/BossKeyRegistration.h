#pragma once
// Registers the boss key for the main window under hot-key identifier 1224.
#include <windows.h>

// False for -1 (no boss key) and when the system refuses the key (another program holds it).
bool RegisterBossKey(HWND mainWindow, long packed);
void UnregisterBossKey(HWND mainWindow);
