/*
 * Loads the boss-key window's three images and label font, and frees them again when the window is
 * destroyed. Paints the background, the two button cells and then the label, in that order.
 */
#include "ui/BosskeySkin.h"

#include "ui/PngResource.h"
#include "ui/SkinStrip.h"

void CBosskeySkin::Load() {
    background_ = LoadPngResource(130);
    close_ = LoadPngResource(127);
    ok_ = LoadPngResource(129);
    text_ = CreateTextFont(12);
}

void CBosskeySkin::Release() {
    background_.Reset();
    close_.Reset();
    ok_.Reset();
    text_ = TextFont{};
}

void CBosskeySkin::Paint(CSkinCanvas& canvas, HoverFlags hover) const {
    // Cell 0 is the normal look and cell 1 the hovered one, so the close strip's third cell is
    // never drawn here.
    auto hovered = [hover](int button) { return (hover & HoverBit(button)) ? 1 : 0; };
    canvas.DrawImage(background_.Get(), RectAt(0, 0, kBosskeyWidth, kBosskeyHeight));
    canvas.DrawCell(close_.Get(), kThreeCellStrip, kBosskeyButtons[kBosskeyClose], hovered(kBosskeyClose));
    canvas.DrawCell(ok_.Get(), kTwoCellStrip, kBosskeyButtons[kBosskeyOk], hovered(kBosskeyOk));
    // When the font is a fallback, the label is drawn one pixel lower.
    float y = text_.fallback ? 74.0f : 73.0f;
    canvas.Text(L"请输入老板键:", text_.font.Get(), 0xFFFFFFFF, TextBox{50, y, 84, 20});
}
