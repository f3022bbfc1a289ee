#pragma once
// The shell's desktop list view and the icons on it, read across processes.
#include <windows.h>

#include <string>

// The list view of the desktop: the "SysListView32" in the "SHELLDLL_DefView" of the first window
// from the first "WorkerW" on that holds a view, else the one under "Progman" / "Program Manager".
// Null when there is none.
HWND FindDesktopListView();

// Looks for the desktop item whose text is exactly label and gives its icon rectangle in screen
// coordinates. False when there is no such item or the shell cannot be read; a shell that does not
// answer within about a second counts as failing.
bool FindDesktopIcon(const std::wstring& label, RECT& screenRect);

// How long one message to the shell's list view may take.
constexpr UINT kShellMessageTimeoutMs = 1000;
