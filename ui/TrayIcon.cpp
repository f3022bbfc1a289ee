/*
 * Wraps the shell notification icon and the tray pop-up menu. TrayIcon adds or removes one fixed
 * icon id on the window, TaskbarCreatedMessage gives the broadcast to add it again on, and
 * ShowTrayMenu loads, marks, tracks and destroys the menu.
 */
#include "ui/TrayIcon.h"

#include <shellapi.h>

#include <cwchar>

#include "app/Messages.h"

bool TrayIcon(HWND window, HICON icon, DWORD operation) {
    NOTIFYICONDATAW data = {};
    data.cbSize = sizeof(data);
    data.hWnd = window;
    data.uID = kTrayIconId;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = WM_TRAYNOTIFY;
    data.hIcon = icon;
    // Copies at most one character less than the tip buffer holds, and the zeroed record keeps the
    // last one a terminator.
    wcsncpy(data.szTip, L"kivMorvane", sizeof(data.szTip) / sizeof(data.szTip[0]) - 1);
    return Shell_NotifyIconW(operation, &data) != FALSE;
}

UINT TaskbarCreatedMessage() {
    // Registered on the first call only; later calls return the same id.
    static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
    return message;
}

#if !defined(_WIN64)
static_assert(sizeof(NOTIFYICONDATAW) == 956, "the full notification record");
#endif

HMENU LoadTrayMenu(bool autoStart) {
    HMENU menu = LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kTrayMenuId));
    HMENU popup = menu ? GetSubMenu(menu, 0) : nullptr;
    if (popup) {
        // The check is by position, so it lands on the second item whatever its command id is.
        CheckMenuItem(popup, kAutoStartMarkPosition, MF_BYPOSITION | (autoStart ? MF_CHECKED : MF_UNCHECKED));
    }
    return menu;
}

void ShowTrayMenu(HWND window, bool autoStart) {
    POINT cursor = {};
    GetCursorPos(&cursor);
    HMENU menu = LoadTrayMenu(autoStart);
    if (!menu) return;
    // The menu only closes on an outside click when its owner is the foreground window.
    SetForegroundWindow(window);
    if (HMENU popup = GetSubMenu(menu, 0)) TrackPopupMenu(popup, 0, cursor.x, cursor.y, 0, window, nullptr);
    // TrackPopupMenu has returned by now, so the whole loaded menu, pop-up included, can go.
    DestroyMenu(menu);
}
