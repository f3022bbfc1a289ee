#pragma once
// The paint routine of the skinned dialog-style windows. In WM_PAINT:
//     CBufferedPaint paint(m_hWnd, kWidth, kHeight);
//     CSkinCanvas& canvas = paint.Canvas();   // background, button cells, then texts
// Everything is drawn into a memory bitmap of the window's full size, which is copied onto the window
// in one BitBlt when the object goes out of scope, so the window never shows partial drawing. The
// window answers WM_ERASEBKGND with 1: the paint covers the whole window.
#include <windows.h>

#include <optional>

#include "framework/GdiplusHandles.h"
#include "framework/Handles.h"
#include "ui/SkinCanvas.h"

class CBufferedPaint {
public:
    CBufferedPaint(HWND window, int width, int height);
    ~CBufferedPaint();
    CBufferedPaint(const CBufferedPaint&) = delete;
    CBufferedPaint& operator=(const CBufferedPaint&) = delete;

    // False when the memory bitmap could not be made: drawing then goes nowhere.
    bool IsReady() const { return canvas_.has_value(); }
    // Valid until the object goes; draws nothing when the paint is not ready.
    CSkinCanvas& Canvas() { return IsReady() ? *canvas_ : idle_; }

private:
    HWND window_;
    PAINTSTRUCT paint_ = {};
    int width_, height_;
    HDC memory_ = nullptr;
    ScopedGdiObject bitmap_;
    HGDIOBJ previous_ = nullptr;
    GdipGraphics graphics_;
    std::optional<CSkinCanvas> canvas_;
    CSkinCanvas idle_{nullptr};
};
