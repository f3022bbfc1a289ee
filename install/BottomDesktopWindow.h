#pragma once
// The top of the run of desktop windows ("Progman", "WorkerW") at the bottom of the window stack:
// the window the animation sits directly above.
#include <windows.h>

// Walks the stack from its last window upwards, starting from any top-level window of ours. The
// answer is kept for the next calls while it is a desktop window; once it is gone (the shell
// restarted) or when it was none (no desktop yet), it is looked for again. Single-threaded: called
// from the user-interface thread only.
HWND BottomDesktopWindow(HWND ownWindow);

// The window directly above the bottom desktop window, or null.
HWND WindowAboveDesktop(HWND ownWindow);
