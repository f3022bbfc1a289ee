#pragma once
// Entry points of the settings window and the boss-key window, for the tray menu and the game
// window's toolbar.
#include <windows.h>

// The settings window over the main window (tray command "设置"); one at a time.
void OpenSettingsWindow(HWND mainWindow);
// The boss-key window, modal over parent (the game window's boss-key button).
void OpenBossKeyWindow(HWND parent);
