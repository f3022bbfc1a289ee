#include "ui/SkinCanvas.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

SkinRect ImageBounds(GpImage* image) {
    UINT width = 0, height = 0;
    if (!image || GdipGetImageWidth(image, &width) != Ok || GdipGetImageHeight(image, &height) != Ok) {
        return SkinRect{};
    }
    return RectAt(0, 0, static_cast<int>(width), static_cast<int>(height));
}

GdipGraphics GraphicsForDc(HDC dc) {
    GpGraphics* graphics = nullptr;
    if (!dc || GdipCreateFromHDC(dc, &graphics) != Ok) return {};
    return GdipGraphics(graphics);
}

CSkinCanvas::CSkinCanvas(GpGraphics* graphics) : graphics_(graphics) {
    GdipCreateStringFormat(0, LANG_NEUTRAL, format_.Put());
    // A scaled image samples beyond its source rectangle at the edges. By default that is
    // transparent (a dark seam, a missing first row) or, inside a strip, the neighbouring cell;
    // mirrored sampling keeps every pixel within the cell.
    if (GdipCreateImageAttributes(sampling_.Put()) == Ok) {
        GdipSetImageAttributesWrapMode(sampling_.Get(), WrapModeTileFlipXY, 0, FALSE);
    }
}

bool CSkinCanvas::DrawImage(GpImage* image, const SkinRect& destination, const SkinRect& source) {
    if (!graphics_ || !image) return false;
    // Pixel centres map onto pixel centres, so a scaled image's first row and column sample inside it.
    PixelOffsetMode offset = PixelOffsetModeDefault;
    GdipGetPixelOffsetMode(graphics_, &offset);
    GdipSetPixelOffsetMode(graphics_, PixelOffsetModeHalf);
    bool drawn = GdipDrawImageRectRectI(graphics_, image, destination.left, destination.top, destination.Width(),
                                        destination.Height(), source.left, source.top, source.Width(),
                                        source.Height(), UnitPixel, sampling_.Get(), nullptr, nullptr) == Ok;
    GdipSetPixelOffsetMode(graphics_, offset);
    return drawn;
}

bool CSkinCanvas::DrawImage(GpImage* image, const SkinRect& destination) {
    return DrawImage(image, destination, ImageBounds(image));
}

bool CSkinCanvas::DrawCell(GpImage* strip, StripLayout layout, const SkinRect& button, int cell) {
    SkinRect bounds = ImageBounds(strip);
    SkinRect source = StripCell(bounds.Width(), bounds.Height(), layout, cell);
    if (source.Width() <= 0 || source.Height() <= 0) return false;
    return DrawImage(strip, button, source);
}

bool CSkinCanvas::Fill(const SkinRect& area, ARGB colour) {
    if (!graphics_) return false;
    GpSolidFill* fill = nullptr;
    if (GdipCreateSolidFill(colour, &fill) != Ok) return false;
    GdipBrush brush(fill);
    return GdipFillRectangleI(graphics_, fill, area.left, area.top, area.Width(), area.Height()) == Ok;
}

bool CSkinCanvas::Line(int x1, int y1, int x2, int y2, ARGB colour) {
    if (!graphics_) return false;
    GdipPen pen;
    if (GdipCreatePen1(colour, 1.0f, UnitPixel, pen.Put()) != Ok) return false;
    return GdipDrawLineI(graphics_, pen.Get(), x1, y1, x2, y2) == Ok;
}

bool CSkinCanvas::Text(std::wstring_view text, GpFont* font, ARGB colour, const TextBox& layout) {
    if (!graphics_ || !font || text.empty()) return false;
    GpSolidFill* fill = nullptr;
    if (GdipCreateSolidFill(colour, &fill) != Ok) return false;
    GdipBrush brush(fill);
    RectF box(layout.x, layout.y, layout.width, layout.height);
    return GdipDrawString(graphics_, text.data(), static_cast<INT>(text.size()), font, &box, format_.Get(),
                          fill) == Ok;
}

bool CSkinCanvas::Text(std::wstring_view text, GpFont* font, ARGB colour, float x, float y) {
    // A layout rectangle without width and height lays the text out from its corner without bounds.
    return Text(text, font, colour, TextBox{x, y, 0, 0});
}
