#pragma once
// The drawing operations of the skinned windows over one GDI+ graphics object: images, strip cells,
// fills, lines and text. A null image or font is skipped: a skin piece that did not load is simply
// not drawn.
#include <string_view>

#include "framework/GdiplusHandles.h"
#include "ui/SkinRect.h"
#include "ui/SkinStrip.h"

// The image's own rectangle (0, 0, width, height); empty for a null image.
SkinRect ImageBounds(Gdiplus::GpImage* image);

// A GDI+ graphics object drawing on a device context.
GdipGraphics GraphicsForDc(HDC dc);

// A layout rectangle of floating-point pixels for text.
struct TextBox {
    float x = 0, y = 0, width = 0, height = 0;
};

class CSkinCanvas {
public:
    // Draws through graphics, which the caller keeps alive; the canvas owns a default string format
    // (no alignment or wrapping flags).
    explicit CSkinCanvas(Gdiplus::GpGraphics* graphics);

    Gdiplus::GpGraphics* Graphics() const { return graphics_; }

    // The source rectangle of the image stretched into the destination, both in pixels.
    bool DrawImage(Gdiplus::GpImage* image, const SkinRect& destination, const SkinRect& source);
    // The whole image stretched into the destination.
    bool DrawImage(Gdiplus::GpImage* image, const SkinRect& destination);
    // Cell `cell` of a strip into a button's rectangle (cell 0 normal, 1 under the mouse).
    bool DrawCell(Gdiplus::GpImage* strip, StripLayout layout, const SkinRect& button, int cell);

    bool Fill(const SkinRect& area, Gdiplus::ARGB colour);
    // A 1-pixel line between two points.
    bool Line(int x1, int y1, int x2, int y2, Gdiplus::ARGB colour);
    // Text laid out in a rectangle, or from an origin point without bounds.
    bool Text(std::wstring_view text, Gdiplus::GpFont* font, Gdiplus::ARGB colour, const TextBox& layout);
    bool Text(std::wstring_view text, Gdiplus::GpFont* font, Gdiplus::ARGB colour, float x, float y);

private:
    Gdiplus::GpGraphics* graphics_;
    GdipStringFormat format_;
    GdipImageAttributes sampling_;
};
