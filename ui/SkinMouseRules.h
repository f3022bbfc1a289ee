#pragma once
// What the mouse does to a skinned window's buttons: which look each button shows, which rectangles
// are redrawn, which button a release acts on, and whether a press drags the window. Plain decisions
// over rectangles and flags; the windows carry them out.
#include <span>

#include "ui/SkinRect.h"

// One hover flag per button, bit i for the button at index i of the window's button order (at most 32
// buttons; later ones are never hovered).
using HoverFlags = unsigned;
constexpr HoverFlags HoverBit(int button) {
    return button >= 0 && button < 32 ? 1u << button : 0u;
}
constexpr int kNoButton = -1;

enum class HoverPolicy {
    Exclusive,   // entering a button clears every other flag (main window, boss-key window)
    Independent, // entering a button leaves the other flags alone (settings window)
};

struct HoverChange {
    HoverFlags hover = 0;      // the flags after the move
    HoverFlags invalidate = 0; // the buttons whose rectangles are to be redrawn
    int over = kNoButton;      // the button under the pointer
    bool Redraw() const { return invalidate != 0; }
};

// The first button in order whose rectangle holds the point (overlaps go to the earlier button).
int ButtonAt(std::span<const SkinRect> buttons, int x, int y);

// A mouse move to (x, y). Onto a button whose flag is clear: its flag is set and it is redrawn; under
// the exclusive policy the other set flags are cleared and their buttons redrawn too. Over a button
// already hovered: nothing changes. Over no button: every flag is cleared and every button redrawn, on
// every such move.
HoverChange HoverAt(std::span<const SkinRect> buttons, HoverPolicy policy, HoverFlags current, int x, int y);

// The button a left-button release at (x, y) acts on, or kNoButton: the first button holding the
// point, provided it needs no hover flag (its bit in needsHover clear) or its flag is set.
int ReleasedOn(std::span<const SkinRect> buttons, HoverFlags hover, HoverFlags needsHover, int x, int y);

// Whether a left-button press at (x, y) drags the window: the point is outside every target (buttons,
// marks) and, when the window has a drag area (a title bar), inside it.
bool PressDrags(std::span<const SkinRect> targets, const SkinRect* dragArea, int x, int y);
