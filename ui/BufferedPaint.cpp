/*
 * The constructor begins the paint and builds a memory DC, a window-sized bitmap and a GDI+
 * graphics on it, stopping at the first step that fails; the canvas exists only when every step
 * succeeded. The destructor undoes them in reverse order, copies to the window only if the canvas
 * existed, and always ends the paint.
 */
#include "ui/BufferedPaint.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

CBufferedPaint::CBufferedPaint(HWND window, int width, int height)
    : window_(window), width_(width), height_(height) {
    HDC target = BeginPaint(window_, &paint_);
    if (!target) return;
    memory_ = CreateCompatibleDC(target);
    if (!memory_) return;
    bitmap_.Reset(CreateCompatibleBitmap(target, width_, height_));
    if (!bitmap_) return;
    // The DC's original bitmap is kept so it can be selected back before ours is deleted, since
    // GDI cannot delete a bitmap still selected into a DC.
    previous_ = SelectObject(memory_, bitmap_.Get());
    GdipCreateFromHDC(memory_, graphics_.Put());
    if (!graphics_) return;
    GdipSetTextRenderingHint(graphics_.Get(), TextRenderingHintClearTypeGridFit);
    canvas_.emplace(graphics_.Get());
}

CBufferedPaint::~CBufferedPaint() {
    bool drawn = canvas_.has_value();
    // GDI+ may hold drawing back until its graphics object goes: release it before the copy.
    canvas_.reset();
    graphics_.Reset();
    if (drawn) BitBlt(paint_.hdc, 0, 0, width_, height_, memory_, 0, 0, SRCCOPY);
    if (previous_) SelectObject(memory_, previous_);
    bitmap_.Reset();
    if (memory_) DeleteDC(memory_);
    EndPaint(window_, &paint_);
}
