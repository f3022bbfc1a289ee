/*
 * Carries out the rules the header declares as plain functions over the constant button table, so
 * they run without a window. CMainWnd passes them client coordinates, hover flags and stored
 * settings, and acts on what they return.
 */
#include "ui/MainWndRules.h"

#include <cstdlib>
#include <span>

SkinRect ButtonCell(int button, bool hovered) {
    if (button < 0 || button >= kMainButtonCount) return {};
    const SkinRect& rect = kMainButtonRects[button];
    // Each button image is a vertical strip of two cells of the hit rectangle's size: close is 31
    // x 31, so hovered reads rows 31 to 62 and normal rows 0 to 31.
    int top = hovered ? rect.Height() : 0;
    return SkinRect{0, top, rect.Width(), top + rect.Height()};
}

Point CentredOrigin(int screenWidth, int screenHeight, int width, int height) {
    return Point{(screenWidth - width) / 2, (screenHeight - height) / 2};
}

MainHover MainHoverAt(HoverFlags current, int x, int y) {
    HoverChange change = HoverAt(std::span<const SkinRect>(kMainButtonRects), HoverPolicy::Exclusive, current, x, y);
    MainHover result;
    result.hover = change.hover;
    result.redraw = change.Redraw();
    // Only close and minimize get the hand cursor; the page buttons keep the arrow even while
    // hovered.
    result.handCursor = change.over == kMainCloseButton || change.over == kMainMinimizeButton;
    return result;
}

int MainClickAt(HoverFlags hover, int x, int y) {
    // Every bit is set, so a release counts on any button only if an earlier move marked that
    // button hovered.
    constexpr HoverFlags kEveryButtonNeedsHover = ~0u;
    return ReleasedOn(std::span<const SkinRect>(kMainButtonRects), hover, kEveryButtonNeedsHover, x, y);
}

CloseAction DecideClose(int closeType, bool exitRequested) {
    // Only closeType 1 hides, and not after an exit was requested; 0, 2 or any other value exits.
    return closeType == 1 && !exitRequested ? CloseAction::HideToTray : CloseAction::Exit;
}

InstallIdentity SplitInstallIdentity(std::wstring_view fileName) {
    // Without a dot rfind gives npos and the whole name stays; "abc_x_y.exe" gives uid "abc" and
    // suid "x_y".
    std::wstring_view stem = fileName.substr(0, fileName.rfind(L'.'));
    size_t underscore = stem.find(L'_');
    if (underscore == std::wstring_view::npos) return {std::wstring(stem), {}};
    return {std::wstring(stem.substr(0, underscore)), std::wstring(stem.substr(underscore + 1))};
}

std::wstring StartPingType(std::wstring_view commandLine) {
    return commandLine.find(L"-hh") != std::wstring_view::npos ? L"quietstart" : L"start";
}

bool NeedsFirstRunStamp(bool haveIniPath, int storedYear) {
    return haveIniPath && storedYear == 0;
}

long HotKeyFromText(std::wstring_view text) {
    // wcstol needs a terminated string, hence the copy; text that is not a number reads 0, so only
    // empty text yields -1.
    if (text.empty()) return -1;
    std::wstring copy(text);
    return std::wcstol(copy.c_str(), nullptr, 10);
}

unsigned StartPingDelay(std::wstring_view overrideText) {
    // Texts longer than five characters are rejected first, so the value stays below 100000; "500"
    // gives 500, while "0", "10000" or "12a" give 10000.
    if (overrideText.empty() || overrideText.size() > 5) return kStartPingDelayMs;
    unsigned value = 0;
    for (wchar_t c : overrideText) {
        if (c < L'0' || c > L'9') return kStartPingDelayMs;
        value = value * 10 + static_cast<unsigned>(c - L'0');
    }
    return value > 0 && value < kStartPingDelayMs ? value : kStartPingDelayMs;
}
