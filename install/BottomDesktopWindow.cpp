#include "install/BottomDesktopWindow.h"

#include "install/IconAnimationRules.h"

namespace {

HWND cachedBottom = nullptr;

HWND FindBottomDesktopWindow(HWND ownWindow) {
    HWND remembered = GetWindow(ownWindow, GW_HWNDLAST);
    for (HWND window = remembered ? GetWindow(remembered, GW_HWNDPREV) : nullptr; window;
         window = GetWindow(window, GW_HWNDPREV)) {
        wchar_t className[256] = {};
        GetClassNameW(window, className, 256);
        if (!IsDesktopLayerClass(className)) break;
        remembered = window;
    }
    return remembered;
}

} // namespace

HWND BottomDesktopWindow(HWND ownWindow) {
    if (!cachedBottom || !IsWindow(cachedBottom)) cachedBottom = FindBottomDesktopWindow(ownWindow);
    return cachedBottom;
}

HWND WindowAboveDesktop(HWND ownWindow) {
    HWND bottom = BottomDesktopWindow(ownWindow);
    return bottom ? GetWindow(bottom, GW_HWNDPREV) : nullptr;
}
