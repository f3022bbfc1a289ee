#pragma once
// The boss-key window's rules: its rectangles, what a release does, and what OK makes of the
// control's key. Plain values, so they are tested natively.
#include <array>

#include "ui/SkinMouseRules.h"
#include "ui/SkinRect.h"

inline constexpr int kBosskeyWidth = 355;
inline constexpr int kBosskeyHeight = 169;

// The buttons in hover order (the hover is exclusive), and their indexes.
inline constexpr int kBosskeyClose = 0;
inline constexpr int kBosskeyOk = 1;
inline constexpr std::array<SkinRect, 2> kBosskeyButtons = {
    SkinRect{344, 0, 355, 11}, // close
    SkinRect{239, 73, 299, 94}, // OK
};
// The hot-key entry control and its identifier.
inline constexpr SkinRect kHotKeyEditRect{134, 72, 225, 94};
inline constexpr unsigned kHotKeyEditId = 127;

enum class BosskeyRelease { None, Cancel, Ok };

// A left-button release at (x, y): close acts only while hovered, OK whatever its hover flag.
BosskeyRelease BosskeyReleaseAt(HoverFlags hover, int x, int y);

// What OK does with the control's key (HKM_GETHOTKEY) against the current boss key.
struct BossKeyChoice {
    long packed = 0;      // the chosen key, packed as stored
    bool changed = false; // false: the dialog just closes, the registration is not touched
};
BossKeyChoice ChoiceFromControl(unsigned controlValue, long currentHotKey);
