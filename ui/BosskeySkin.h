#pragma once
// The boss-key window's look: its three images, its text font, and the paint of the whole window.
#include "framework/GdiplusHandles.h"
#include "ui/BosskeyRules.h"
#include "ui/SkinCanvas.h"
#include "ui/TextFont.h"

class CBosskeySkin {
public:
    void Load();
    void Release();

    void Paint(CSkinCanvas& canvas, HoverFlags hover) const;

private:
    GdipImage background_; // 130: the whole window
    GdipImage close_;      // 127: three 11 x 11 cells
    GdipImage ok_;         // 129: two 60 x 21 cells
    TextFont text_;
};
