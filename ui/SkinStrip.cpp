/*
 * Computes one cell's source rectangle from the image size and the cell count, for the canvas to
 * scale into a button.
 */
#include "ui/SkinStrip.h"

#include <algorithm>

SkinRect StripCell(int imageWidth, int imageHeight, StripLayout layout, int index) {
    if (layout.cells < 1 || imageWidth <= 0 || imageHeight <= 0) return SkinRect{};
    index = std::clamp(index, 0, layout.cells - 1);
    if (layout.direction == StripDirection::Vertical) {
        // Integer division drops leftover rows: a 10 x 31 image with three cells gives cells 10
        // high, and cell 2 spans rows 20 to 29.
        int cellHeight = imageHeight / layout.cells;
        if (cellHeight == 0) return SkinRect{};
        return RectAt(0, index * cellHeight, imageWidth, cellHeight);
    }
    int cellWidth = imageWidth / layout.cells;
    if (cellWidth == 0) return SkinRect{};
    return RectAt(index * cellWidth, 0, cellWidth, imageHeight);
}
