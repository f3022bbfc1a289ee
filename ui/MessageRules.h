#pragma once
// The settings window's rules: its marks and what they store, its rectangles, what a click does, and
// the slices of its frame. Plain values, so they are tested natively.
#include <array>

#include "ui/SkinMouseRules.h"
#include "ui/SkinRect.h"

inline constexpr int kMessageWidth = 340;
inline constexpr int kMessageHeight = 200;

// The three choices as marks (0 or 1): the close button exits, hides to the tray, and the client
// starts with the system.
struct SettingsMarks {
    int exitMark = 0;
    int trayMark = 0;
    int autoStartMark = 0;
    bool operator==(const SettingsMarks&) const = default;
};

enum class SettingsMark { Exit, Tray, AutoStart };

// The marks shown for the stored settings. Nothing stored yet (closeType 0) shows the tray choice and
// the start with the system marked, whatever autoStart holds.
SettingsMarks InitialMarks(int closeType, int autoStart);
// A click on a mark. The two close choices always flip together, so clicking the marked one selects
// the other; the start choice toggles.
SettingsMarks ClickMark(SettingsMarks marks, SettingsMark mark);

// What OK stores: closeType 1 (hide to the tray) or 2 (exit), autoStart 1 or 0.
struct SettingsChoice {
    int closeType = 0;
    int autoStart = 0;
    bool operator==(const SettingsChoice&) const = default;
};
SettingsChoice ChoiceOf(const SettingsMarks& marks);

// The buttons in hover order, and their indexes.
inline constexpr int kSettingsClose = 0;
inline constexpr int kSettingsOk = 1;
inline constexpr int kSettingsCancel = 2;
inline constexpr std::array<SkinRect, 3> kSettingsButtons = {
    SkinRect{315, 12, 325, 22},   // close
    SkinRect{140, 165, 210, 189}, // OK
    SkinRect{220, 165, 290, 189}, // Cancel
};
// The marks in the order Exit, Tray, AutoStart.
inline constexpr std::array<SkinRect, 3> kSettingsMarks = {
    SkinRect{42, 67, 54, 79},
    SkinRect{42, 87, 54, 99},
    SkinRect{42, 137, 54, 149},
};
inline constexpr SkinRect kSettingsTitleBar{0, 0, kMessageWidth, 30};

enum class SettingsRelease { None, Cancel, Ok, ClickExit, ClickTray, ClickAutoStart };

// A left-button release at (x, y): close and Cancel act only while hovered, OK whatever its hover
// flag, the marks always.
SettingsRelease SettingsReleaseAt(HoverFlags hover, int x, int y);
// A press drags the window inside the title bar outside every button and mark.
bool SettingsPressDrags(int x, int y);

// One piece of the frame image stretched into the window.
struct ImageSlice {
    SkinRect destination;
    SkinRect source;
};
// The five slices of the frame image (340 x 188) for a window of the given size: the two halves of
// the title bar, the left, right and bottom borders.
std::array<ImageSlice, 5> FrameSlices(int width, int height);
