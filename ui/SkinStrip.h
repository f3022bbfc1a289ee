#pragma once
// Image strips: one image holds every look of a button as cells of equal size, cell 0 the normal
// look, cell 1 the look under the mouse.
#include "ui/SkinRect.h"

enum class StripDirection {
    Vertical,   // cells stacked from the top: cell k is (0, k * h, w, h)
    Horizontal, // cells side by side from the left: cell k is (k * w, 0, w, h)
};

struct StripLayout {
    int cells = 2;
    StripDirection direction = StripDirection::Vertical;
};

// The usual two-state button, the three-cell close and minimize strips (the third cell is never
// drawn), and the settings window's side-by-side selection marks.
inline constexpr StripLayout kTwoCellStrip{2, StripDirection::Vertical};
inline constexpr StripLayout kThreeCellStrip{3, StripDirection::Vertical};
inline constexpr StripLayout kMarkStrip{2, StripDirection::Horizontal};

// The source rectangle of one cell in an image of the given size. The cell size comes from the image
// and its cell count, not from the button it is drawn into, so a button whose rectangle differs
// from its image's cells gets the whole cell scaled and never a piece of the next cell or of what
// lies beyond the image. The index is kept within the cells; an image too small to hold the cells
// gives an empty rectangle.
SkinRect StripCell(int imageWidth, int imageHeight, StripLayout layout, int index);
