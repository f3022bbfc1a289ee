#pragma once
// The main window's icon in the notification area and its right-click menu (resource 111).
#include <windows.h>

constexpr UINT kTrayIconId = 5;
constexpr int kTrayMenuId = 111;
constexpr UINT kCmdToggleVisible = 40005;
constexpr UINT kCmdClearCache = 40006;
constexpr UINT kCmdExit = 40007;
constexpr UINT kCmdSettings = 40010;
// The menu item that carries the check mark when "AutoStart" is set.
constexpr UINT kAutoStartMarkPosition = 1;

// Adds (NIM_ADD) or removes (NIM_DELETE) the icon; the callback message is WM_TRAYNOTIFY. The tip is
// "kivMorvane"; no balloon.
bool TrayIcon(HWND window, HICON icon, DWORD operation);

// The message the shell broadcasts when it has restarted ("TaskbarCreated"): icons must be added again.
UINT TaskbarCreatedMessage();

// Menu 111 with the item at position 1 checked when autoStart is set and no check mark otherwise;
// the caller destroys it. Null when the resource is missing.
HMENU LoadTrayMenu(bool autoStart);

// Loads menu 111, marks the item at position 1 when autoStart is set, and tracks its pop-up at the
// cursor for window, which receives the chosen command as WM_COMMAND. Returns when the menu closes.
void ShowTrayMenu(HWND window, bool autoStart);
