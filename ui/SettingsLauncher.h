#pragma once
// Entry points of the settings window and the boss-key window, for the tray menu and the game
// window's toolbar. At most one of the two runs at a time.
#include <windows.h>

// The settings window (tray command "设置"), modal, without owner. While it or the boss-key window
// is open, the open one is brought to the front instead.
void OpenSettingsWindow(HWND mainWindow);
// The boss-key window, modal over parent (the game window's boss-key button); the same rule.
void OpenBossKeyWindow(HWND parent);

// The settings or boss-key window while one runs, else null. While it runs, the main window must
// not be destroyed under it nor open a second one: the tray's exit and settings commands (and any
// other exit path) bring this window to the front instead.
HWND OpenModalSettingsWindow();
// True from the moment one of the two windows is being opened until it has gone.
bool SettingsWindowOpen();
// Brings the open settings or boss-key window to the front; false when none is open.
bool ActivateModalSettingsWindow();
