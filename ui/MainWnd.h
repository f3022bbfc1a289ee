#pragma once
#include "framework/Wnd.h"

// Creates the main window object for a start mode; its window exists unless the mode is windowless.
// Null while the main window is not built.
CWnd* CreateMainWindow(int startMode);
