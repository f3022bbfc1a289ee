#include "ui/SettingsLauncher.h"

// The two windows are not built yet: their entry points do nothing.
void OpenSettingsWindow(HWND) {}
void OpenBossKeyWindow(HWND) {}
