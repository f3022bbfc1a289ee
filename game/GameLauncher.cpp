#include "game/GameLauncher.h"

// The game window is not built yet: opening it fails and leaves the main window as it is.
bool OpenGameWindow(IMainWindow&) { return false; }
void CloseGameWindow(IMainWindow&) {}
void ClearCacheFromMenu(HWND) {}
