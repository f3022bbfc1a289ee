/*
 * Carries out the mouse decisions on a window: it repaints flagged buttons, starts a window move
 * and reads the pointer from a message.
 */
#include "ui/SkinMouse.h"

#include <windowsx.h>

#include <cstddef>

void InvalidateButtons(HWND window, std::span<const SkinRect> buttons, HoverFlags which) {
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // Buttons from index 32 on have no bit, so they are never repainted here.
        if (!(which & HoverBit(static_cast<int>(i)))) continue;
        RECT area = {buttons[i].left, buttons[i].top, buttons[i].right, buttons[i].bottom};
        InvalidateRect(window, &area, FALSE);
    }
}

void DragWindow(HWND window) {
    constexpr WPARAM kMoveByCaption = SC_MOVE | HTCAPTION; // 0xF012
    ReleaseCapture();
    SendMessageW(window, WM_SYSCOMMAND, kMoveByCaption, 0);
}

POINT MousePoint(LPARAM lparam) {
    return POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
}
