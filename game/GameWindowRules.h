#pragma once
// The game window's decisions as plain values: where it opens, where the caption's pieces lie for
// the images it loaded, which edge a point is on and what that edge does, the caption text and the
// frames of its two animations. No Windows types: tested natively.
#include <array>
#include <string>
#include <string_view>

#include "ui/SkinRect.h"

// Size and position of a new game window on a screen of the given size.
struct GameWindowPlacement {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const GameWindowPlacement&) const = default;
};
GameWindowPlacement PlaceGameWindow(int screenWidth, int screenHeight);

inline constexpr int kGameMinWidth = 1050;
inline constexpr int kGameMinHeight = 700;
inline constexpr int kCaptionHeight = 30;

// The caption's buttons in hover order: hover index = button index + 1.
enum GameButton {
    kExitButton,
    kClearCacheButton,
    kBossKeyButton,
    kMinimizeButton,
    kMaximizeButton,
    kCloseButton,
    kServiceButton,
    kGameButtonCount
};
using GameButtons = std::array<SkinRect, kGameButtonCount>;

// Width and height of the images the caption is laid out from.
struct ImageSize {
    int width = 0, height = 0;
};
struct CaptionImages {
    ImageSize exit, clearCache, bossKey, minimize, maximize, close;
};
// The shipped images' sizes.
CaptionImages ShippedCaptionImages();

// The caption buttons for a window `width` pixels wide. The customer-service button is given by its
// own set-up and kept as passed.
GameButtons LayOutCaption(int width, const CaptionImages& images, const SkinRect& serviceButton = {});

// The bind-account button: shown while bindDone is 0, else the empty rectangle (0, 0, -1, -1).
SkinRect BindButtonRect(int width, bool shown);
inline constexpr SkinRect kHiddenBindButton{0, 0, -1, -1};

// The part of the caption a press drags the window by: up to 5 pixels before the bind button when
// it is shown, else before the exit button.
SkinRect CaptionDragRect(const SkinRect& bindButton, const SkinRect& exitButton);

// What a left-button press in the client area does.
enum class GamePress {
    None,
    PressButton,   // minimize, maximize or close under the mouse: shown pressed
    OpenService,   // the customer-service button (when set up)
    Drag,          // the caption's drag area, outside every button
};
// serviceReady: customer service is set up. hoverState: the state of the button under the point.
GamePress PressAt(const GameButtons& buttons, const SkinRect& bindButton, bool serviceReady, bool maximized,
                  const std::array<int, kGameButtonCount>& states, int x, int y);

// Resizing frame. The values are the system's hit-test codes.
enum FrameHit : int {
    kHitNone = 0, // not on the frame: the system decides
    kHitCaption = 2,
    kHitLeft = 10,
    kHitRight = 11,
    kHitTop = 12,
    kHitTopLeft = 13,
    kHitTopRight = 14,
    kHitBottom = 15,
    kHitBottomLeft = 16,
    kHitBottomRight = 17,
};
// The frame area holding client point (x, y) of a client area (0, 0, right, bottom).
FrameHit FrameHitAt(int right, int bottom, int x, int y);

enum class FrameCursor { Arrow, SizeWE, SizeNS, SizeNWSE, SizeNESW };
FrameCursor CursorForHit(int hit);

// The WM_SYSCOMMAND a press on a frame area turns into: SC_MOVE + 2 for the caption, SC_SIZE + 1..8
// for the edges and corners; 0 for anything else.
unsigned SizeCommandForHit(int hit);

// "kivMorvane--server(F9刷新)"; empty without a server name.
inline constexpr wchar_t kGameWindowTitle[] = L"kivMorvane";
std::wstring CaptionText(std::wstring_view serverName);

// The bind animation: strips of 24 rows, as many whole ones as the image holds.
inline constexpr int kBindStripHeight = 24;
int BindFrameCount(int imageHeight);
// The frame after `frame`; at the end of a pass the animation wraps to 0.
int NextBindFrame(int frame, int frameCount);

// The clearing spinner: eight 16-pixel frames side by side. After the last frame the spinner goes
// on with frame 1 while the clearing runs; -1 means it stops.
inline constexpr int kSpinnerFrames = 8;
inline constexpr int kSpinnerSize = 16;
int NextSpinnerFrame(int frame, bool clearing);

// The four arguments of the page's clientCallJs for a right-button message: kind (2 press, 3
// release), the cursor's screen position and the Shift state.
struct RightClickReport {
    int kind = 0, x = 0, y = 0, shift = 0;
    bool operator==(const RightClickReport&) const = default;
};
inline constexpr unsigned kRightButtonDown = 0x0204;
inline constexpr unsigned kRightButtonUp = 0x0205;
inline constexpr unsigned kShiftKeyFlag = 0x0004;
// False for any other message.
bool RightClickReportFor(unsigned message, unsigned keyFlags, int screenX, int screenY, RightClickReport& report);
