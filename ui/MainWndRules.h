#pragma once
// The main window's decisions as plain functions: its buttons and their rectangles, where it is
// centred, which button a mouse move or release concerns, whether a close hides or exits, the
// install identity split, the start ping's type and the first-run date stamp. CMainWnd carries them out.
#include <array>
#include <string>
#include <string_view>

#include "ui/SkinMouseRules.h"
#include "ui/SkinRect.h"

// The buttons in hit-test order: where two rectangles overlap the earlier one wins.
enum MainButton : int { kMainCloseButton, kMainMinimizeButton, kMainHomeButton, kMainPayButton, kMainServiceButton, kMainForumButton, kMainSpareButton };
constexpr int kMainButtonCount = 7;

// Hit rectangles in window coordinates. The spare one is inverted and so never hit.
inline constexpr std::array<SkinRect, kMainButtonCount> kMainButtonRects = {{
    {1038, 104, 1069, 135}, // close: PNG 104, 31 x 31 cells
    {1018, 89, 1043, 114},  // minimize: PNG 112, 25 x 25 cells
    {935, 122, 1026, 155},  // the game's home page: PNG 124, 91 x 33 cells
    {548, 122, 639, 155},   // payment: PNG 122
    {837, 122, 928, 155},   // customer service: PNG 123
    {449, 122, 540, 155},   // forum: PNG 121
    {-1, -1, -2, -2},       // spare
}};

// Where the portal window sits, in window coordinates.
inline constexpr SkinRect kBrowserArea{470, 155, 1053, 562};

// The skin's PNG resources.
constexpr int kBackgroundPng = 109;
inline constexpr std::array<int, kMainButtonCount - 1> kButtonPngs = {104, 112, 124, 122, 123, 121};
// Buttons are drawn in this order; a later one covers an earlier one where they overlap.
inline constexpr std::array<int, kMainButtonCount - 1> kDrawOrder = {
    kMainMinimizeButton, kMainCloseButton, kMainHomeButton, kMainPayButton, kMainServiceButton, kMainForumButton};

// The source cell of a button's strip: the hit rectangle's size, one cell per hover state.
SkinRect ButtonCell(int button, bool hovered);

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

// The top-left corner that centres a window on a screen; integer division truncating toward zero,
// so a window larger than the screen gets a negative corner.
Point CentredOrigin(int screenWidth, int screenHeight, int width, int height);

// A mouse move in client coordinates: the new hover flags, whether the skin is drawn again, and
// whether the cursor becomes the hand (over close and minimize only).
struct MainHover {
    HoverFlags hover = 0;
    bool redraw = false;
    bool handCursor = false;
};
MainHover MainHoverAt(HoverFlags current, int x, int y);

// The button a left-button release acts on: the first holding the point whose hover flag is set.
int MainClickAt(HoverFlags hover, int x, int y);

enum class CloseAction { HideToTray, Exit };
CloseAction DecideClose(int closeType, bool exitRequested);

// "filename" of a first start taken apart: everything from the last "." on is dropped; before the
// first "_" is the channel (uid), after it the rest (suid); without "_" the whole stem is the uid.
struct InstallIdentity {
    std::wstring uid;
    std::wstring suid;
    bool operator==(const InstallIdentity&) const = default;
};
InstallIdentity SplitInstallIdentity(std::wstring_view fileName);

// "quietstart" when the command line holds "-hh", else "start".
std::wstring StartPingType(std::wstring_view commandLine);

// Whether the network check stamps the first-run date: a configuration file exists and "nYear" is
// absent (reads 0).
bool NeedsFirstRunStamp(bool haveIniPath, int storedYear);

// The boss key's and the settings' integer texts: the decimal value, or -1 for an empty text.
long HotKeyFromText(std::wstring_view text);

// The start ping goes this long after the window's creation.
constexpr unsigned kStartPingDelayMs = 10000;
// The first network check, and its retry while the network is down.
constexpr unsigned kNetCheckDelayMs = 300000;
constexpr unsigned kNetRetryDelayMs = 120000;
// The start ping's delay: kStartPingDelayMs, or a shorter positive number of milliseconds that a
// test puts in overrideText (anything else is ignored).
unsigned StartPingDelay(std::wstring_view overrideText);
