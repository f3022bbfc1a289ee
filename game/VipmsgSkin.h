#pragma once
// The chat window's look: the header background, the icon and the close button's strip, the two
// header fonts, and the paint of the 47-pixel header.
#include <string>

#include "framework/GdiplusHandles.h"
#include "ui/SkinCanvas.h"
#include "ui/SkinRect.h"

class CVipmsgSkin {
public:
    // Loads the images and makes the fonts; a piece that cannot be made is left out of the paint.
    void Load();
    // Deletes everything loaded (while GDI+ still runs).
    void Release();
    bool Loaded() const { return header_ || icon_ || close_ || bold_ || regular_; }

    // The close button's rectangle, from the close image's width (its normal 40 when it is missing).
    SkinRect CloseButton() const;

    void Paint(CSkinCanvas& canvas, int closeState, const std::wstring& status, const std::wstring& signature) const;

private:
    GdipImage header_; // 154: 818 x 47, stretched over the header
    GdipImage close_;  // 155: three 40 x 20 cells stacked: normal, under the mouse, pressed
    GdipImage icon_;   // 156: 39 x 47
    GdipFontFamily family_;
    GdipFont bold_;    // the status line
    GdipFont regular_; // the signature line
};
