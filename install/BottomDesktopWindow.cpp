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

// A remembered window still counts while it exists and belongs to the desktop: a restarted shell
// has new windows, and a window remembered while there was no desktop at all is none of its.
bool StillDesktop(HWND window) {
    wchar_t className[256] = {};
    return window && IsWindow(window) && GetClassNameW(window, className, 256) && IsDesktopLayerClass(className);
}

} // namespace

HWND BottomDesktopWindow(HWND ownWindow) {
    if (!StillDesktop(cachedBottom)) cachedBottom = FindBottomDesktopWindow(ownWindow);
    return cachedBottom;
}

HWND WindowAboveDesktop(HWND ownWindow) {
    HWND bottom = BottomDesktopWindow(ownWindow);
    return bottom ? GetWindow(bottom, GW_HWNDPREV) : nullptr;
}
