/*
 * Pure layout and input decisions for the game window: its opening size, the caption buttons laid
 * out left to right from the image sizes, what a press does, which frame area a point lies on
 * along with its cursor and system command, the caption text, and the frame counters of the bind
 * animation and the clearing spinner. No function keeps state; each one maps its arguments to a
 * value.
 */
#include "game/GameWindowRules.h"

GameWindowPlacement PlaceGameWindow(int screenWidth, int screenHeight) {
    GameWindowPlacement placement;
    // Screens under 820 rows lose 80 rows, and the width is capped at 1300 with no margin.
    // Example: 1920 x 1080 gives 1300 x 820 at (310, 111).
    placement.height = screenHeight >= 820 ? 820 : screenHeight - 80;
    placement.width = screenWidth >= 1300 ? 1300 : screenWidth;
    // The 37 rows are the taskbar's; C++ division truncates toward zero as the rule wants.
    placement.x = (screenWidth - placement.width) / 2;
    placement.y = (screenHeight - 37 - placement.height) / 2;
    return placement;
}

CaptionImages ShippedCaptionImages() {
    return CaptionImages{{59, 46}, {82, 46}, {70, 46}, {81, 20}, {81, 20}, {81, 20}};
}

GameButtons LayOutCaption(int width, const CaptionImages& images, const SkinRect& serviceButton) {
    GameButtons buttons;
    constexpr int top = 3;
    // The upper three are two cells stacked; the window buttons three cells side by side.
    const int upperBottom = top + images.exit.height / 2;
    const int lowerBottom = top + images.minimize.height;
    SkinRect& exit = buttons[kExitButton];
    // Exit is anchored at width - 324, and each later button starts at the previous one's right
    // edge plus a gap of 5, 5, 15, 2 or 2.
    exit = {width - 324, top, width - 324 + images.exit.width, upperBottom};
    SkinRect& clear = buttons[kClearCacheButton];
    clear = {exit.right + 5, top, exit.right + 5 + images.clearCache.width, upperBottom};
    SkinRect& boss = buttons[kBossKeyButton];
    boss = {clear.right + 5, top, clear.right + 5 + images.bossKey.width, upperBottom};
    SkinRect& minimize = buttons[kMinimizeButton];
    minimize = {boss.right + 15, top, boss.right + 15 + images.minimize.width / 3, lowerBottom};
    SkinRect& maximize = buttons[kMaximizeButton];
    maximize = {minimize.right + 2, top, minimize.right + 2 + images.maximize.width / 3, lowerBottom};
    SkinRect& close = buttons[kCloseButton];
    close = {maximize.right + 2, top, maximize.right + 2 + images.close.width / 3, lowerBottom};
    buttons[kServiceButton] = serviceButton;
    return buttons;
}

SkinRect BindButtonRect(int width, bool shown) {
    return shown ? SkinRect{width - 470, 3, width - 334, 27} : kHiddenBindButton;
}

SkinRect CaptionDragRect(const SkinRect& bindButton, const SkinRect& exitButton) {
    // A bind button at left 0 counts as hidden, which matches kHiddenBindButton.
    int right = (bindButton.left != 0 ? bindButton.left : exitButton.left) - 5;
    return SkinRect{0, 0, right, kCaptionHeight};
}

GamePress PressAt(const GameButtons& buttons, const SkinRect& bindButton, bool serviceReady, bool maximized,
                  const std::array<int, kGameButtonCount>& states, int x, int y) {
    for (int b : {kMinimizeButton, kMaximizeButton, kCloseButton}) {
        // A window button acts only while it is hovered (state 1). Otherwise the press falls
        // through to the button loop below and yields None.
        if (buttons[b].Contains(x, y) && states[b] == 1) return GamePress::PressButton;
    }
    if (bindButton.Contains(x, y)) return GamePress::None;
    // When customer service is not set up, a press on its button also ends as None in the loop.
    if (serviceReady && buttons[kServiceButton].Contains(x, y)) return GamePress::OpenService;
    // A press on any button acts on release; it never also drags the window.
    for (const SkinRect& button : buttons) {
        if (button.Contains(x, y)) return GamePress::None;
    }
    if (!maximized && CaptionDragRect(bindButton, buttons[kExitButton]).Contains(x, y)) return GamePress::Drag;
    return GamePress::None;
}

namespace {

// Inclusive of the far edge as the frame's areas are written: (left, top, right, bottom) with
// right and bottom outside, like every rectangle here.
bool Inside(int left, int top, int right, int bottom, int x, int y) {
    return x >= left && x < right && y >= top && y < bottom;
}

} // namespace

FrameHit FrameHitAt(int right, int bottom, int x, int y) {
    const int R = right, B = bottom;
    // Corners are tested first, so they win where the bands overlap. The bands reach 3 pixels
    // outside the client area on the left and top, and 2 on the right and bottom.
    if (Inside(-3, B - 3, 3, B + 2, x, y)) return kHitBottomLeft;
    if (Inside(-3, -3, 3, 3, x, y)) return kHitTopLeft;
    if (Inside(R - 3, -3, R + 2, 3, x, y)) return kHitTopRight;
    if (Inside(R - 3, B - 3, R + 2, B + 2, x, y)) return kHitBottomRight;
    // The edges stop at the client's right and bottom, so a point at x = right + 1, y = 100 is on
    // no area.
    if (Inside(-3, -3, 3, B, x, y)) return kHitLeft;
    if (Inside(-3, -3, R, 4, x, y)) return kHitTop;
    if (Inside(-3, B - 3, R, B, x, y)) return kHitBottom;
    if (Inside(R - 3, -3, R, B, x, y)) return kHitRight;
    return kHitNone;
}

FrameCursor CursorForHit(int hit) {
    switch (hit) {
    case kHitLeft:
    case kHitRight:
        return FrameCursor::SizeWE;
    case kHitTop:
    case kHitBottom:
        return FrameCursor::SizeNS;
    case kHitTopLeft:
    case kHitBottomRight:
        return FrameCursor::SizeNWSE;
    case kHitTopRight:
    case kHitBottomLeft:
        return FrameCursor::SizeNESW;
    default:
        return FrameCursor::Arrow;
    }
}

unsigned SizeCommandForHit(int hit) {
    // For example, kHitBottomRight gives 0xF008 and kHitCaption gives 0xF012.
    constexpr unsigned kMove = 0xF010, kSize = 0xF000;
    switch (hit) {
    case kHitCaption: return kMove + 2;
    case kHitLeft: return kSize + 1;
    case kHitRight: return kSize + 2;
    case kHitTop: return kSize + 3;
    case kHitTopLeft: return kSize + 4;
    case kHitTopRight: return kSize + 5;
    case kHitBottom: return kSize + 6;
    case kHitBottomLeft: return kSize + 7;
    case kHitBottomRight: return kSize + 8;
    default: return 0;
    }
}

std::wstring CaptionText(std::wstring_view serverName) {
    if (serverName.empty()) return {};
    std::wstring text(kGameWindowTitle);
    text += L"--";
    text += serverName;
    text += L"(F9刷新)";
    return text;
}

// Partial strips are dropped: a 60-row image holds 2 frames.
int BindFrameCount(int imageHeight) { return imageHeight > 0 ? imageHeight / kBindStripHeight : 0; }

int NextBindFrame(int frame, int frameCount) {
    // With no frames, the animation stays at 0.
    if (frameCount <= 0) return 0;
    return frame + 1 >= frameCount ? 0 : frame + 1;
}

int NextSpinnerFrame(int frame, bool clearing) {
    // Example: frame 6 gives 7; frame 7 then gives 1 while clearing, or -1 once clearing has
    // finished.
    if (frame + 1 < kSpinnerFrames) return frame + 1;
    return clearing ? 1 : -1;
}

bool RightClickReportFor(unsigned message, unsigned keyFlags, int screenX, int screenY, RightClickReport& report) {
    // For any other message, report is left untouched.
    if (message != kRightButtonDown && message != kRightButtonUp) return false;
    report.kind = message == kRightButtonDown ? 2 : 3;
    report.x = screenX;
    report.y = screenY;
    report.shift = (keyFlags & kShiftKeyFlag) ? 1 : 0;
    return true;
}
