#pragma once
// The main window's look: the background and the six button strips, drawn into a fresh 32-bit
// premultiplied-alpha section and pushed to the layered window in one UpdateLayeredWindow.
#include <windows.h>

#include <array>
#include <cstdint>
#include <functional>

#include "framework/GdiplusHandles.h"
#include "ui/MainWndRules.h"

class CMainSkin {
public:
    // Loads the background and the button strips. False without a background: the window's size
    // comes from it. A strip that does not load is simply not drawn.
    bool Load();
    // Frees every image.
    void Release();

    int Width() const { return width_; }
    int Height() const { return height_; }

    // Draws the whole skin with these hover flags and makes it the window's look (turning on
    // WS_EX_LAYERED first when missing). Nothing is kept between calls.
    bool Update(HWND window, HoverFlags hover);

    // Called with every frame drawn, before it is pushed: premultiplied BGRA pixels, top row first,
    // Width() x Height(). For tests and measurements; unset in the client.
    std::function<void(const uint32_t* pixels, int width, int height)> frameObserver;

private:
    // The background into the section's rows (top row first, walking back by stride bytes).
    bool CopyBackground(BYTE* topRow, int stride);
    // The six buttons over it, each in the cell of its hover state.
    void DrawButtons(Gdiplus::GpGraphics* graphics, HoverFlags hover);

    GdipImage background_;
    std::array<GdipImage, kMainButtonCount - 1> buttons_;
    int width_ = 0;
    int height_ = 0;
};
