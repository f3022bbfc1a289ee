#pragma once
// The Windows side of the skinned windows' mouse rules (ui/SkinMouseRules.h).
#include <windows.h>

#include <span>

#include "ui/SkinMouseRules.h"

// Marks the rectangles of the flagged buttons for repainting, without erasing the background.
void InvalidateButtons(HWND window, std::span<const SkinRect> buttons, HoverFlags which);

// Starts moving a borderless window with the mouse, as a press on a caption would: releases the
// mouse capture first, then sends the window WM_SYSCOMMAND with SC_MOVE | HTCAPTION (0xF012).
void DragWindow(HWND window);

// The client point of a mouse message's lParam (signed: a captured mouse can be left of the window).
POINT MousePoint(LPARAM lparam);
