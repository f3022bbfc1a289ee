#pragma once
// The settings window's look: its five images, its two fonts, and the paint of the whole window.
#include "framework/GdiplusHandles.h"
#include "ui/MessageRules.h"
#include "ui/SkinCanvas.h"
#include "ui/TextFont.h"

class CMessageSkin {
public:
    // Loads the images and makes the fonts; a piece that cannot be made is left out of the paint.
    void Load();
    // Deletes everything loaded (while GDI+ still runs).
    void Release();

    void Paint(CSkinCanvas& canvas, HoverFlags hover, const SettingsMarks& marks) const;

private:
    GdipImage frame_;  // 141: title bar and borders, drawn in slices
    GdipImage close_;  // 139: three 10 x 10 cells
    GdipImage marks_;  // 138: two 12 x 12 cells side by side
    GdipImage ok_;     // 129: two 60 x 21 cells, scaled into the 70 x 24 button
    GdipImage cancel_; // 137: two 70 x 24 cells
    TextFont body_;
    TextFont title_;
};
