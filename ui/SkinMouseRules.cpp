/*
 * Decides hover flags, repaints, release targets and drags from the button rectangles alone.
 * HoverAt and ReleasedOn both go through ButtonAt, so overlapping rectangles resolve to the
 * earlier index.
 */
#include "ui/SkinMouseRules.h"

#include <cstddef>

namespace {

HoverFlags AllButtons(std::span<const SkinRect> buttons) {
    HoverFlags all = 0;
    for (std::size_t i = 0; i < buttons.size(); ++i) all |= HoverBit(static_cast<int>(i));
    return all;
}

} // namespace

int ButtonAt(std::span<const SkinRect> buttons, int x, int y) {
    // Indices from 32 on are not tested, since HoverBit has no flag for them.
    for (std::size_t i = 0; i < buttons.size() && i < 32; ++i) {
        if (buttons[i].Contains(x, y)) return static_cast<int>(i);
    }
    return kNoButton;
}

HoverChange HoverAt(std::span<const SkinRect> buttons, HoverPolicy policy, HoverFlags current, int x, int y) {
    HoverChange change;
    change.over = ButtonAt(buttons, x, y);
    if (change.over == kNoButton) {
        change.hover = 0;
        change.invalidate = AllButtons(buttons);
        return change;
    }
    HoverFlags bit = HoverBit(change.over);
    change.hover = current;
    if (current & bit) return change;
    if (policy == HoverPolicy::Exclusive) {
        change.hover = bit;
        // For example, with three buttons, current 0b101 and a move onto button 1, the result is
        // hover 0b010 and invalidate 0b111: the new button plus the two it cleared.
        change.invalidate = bit | (current & AllButtons(buttons));
    } else {
        change.hover = current | bit;
        change.invalidate = bit;
    }
    return change;
}

int ReleasedOn(std::span<const SkinRect> buttons, HoverFlags hover, HoverFlags needsHover, int x, int y) {
    int button = ButtonAt(buttons, x, y);
    if (button == kNoButton) return kNoButton;
    HoverFlags bit = HoverBit(button);
    // A release over a button that needs hover acts only once a move has set that button's flag.
    if ((needsHover & bit) && !(hover & bit)) return kNoButton;
    return button;
}

bool PressDrags(std::span<const SkinRect> targets, const SkinRect* dragArea, int x, int y) {
    // With a null drag area, a press anywhere outside the targets drags the window.
    if (dragArea && !dragArea->Contains(x, y)) return false;
    for (const SkinRect& target : targets) {
        if (target.Contains(x, y)) return false;
    }
    return true;
}
