#include "ui/MessageSkin.h"

#include "ui/PngResource.h"
#include "ui/SkinStrip.h"

namespace {

constexpr Gdiplus::ARGB kBackground = 0xFFFAFAFA;
constexpr Gdiplus::ARGB kTitleColour = 0xFFFFFFFF;
constexpr Gdiplus::ARGB kBodyColour = 0xFF3A3F36;
constexpr Gdiplus::ARGB kRuleColour = 0xFFE0E7EA;

} // namespace

void CMessageSkin::Load() {
    frame_ = LoadPngResource(141);
    close_ = LoadPngResource(139);
    marks_ = LoadPngResource(138);
    ok_ = LoadPngResource(129);
    cancel_ = LoadPngResource(137);
    body_ = CreateTextFont(12);
    title_ = CreateTextFont(13);
}

void CMessageSkin::Release() {
    frame_.Reset();
    close_.Reset();
    marks_.Reset();
    ok_.Reset();
    cancel_.Reset();
    body_ = TextFont{};
    title_ = TextFont{};
}

void CMessageSkin::Paint(CSkinCanvas& canvas, HoverFlags hover, const SettingsMarks& marks) const {
    constexpr int w = kMessageWidth;
    constexpr int h = kMessageHeight;
    auto hovered = [hover](int button) { return (hover & HoverBit(button)) ? 1 : 0; };

    for (const ImageSlice& slice : FrameSlices(w, h)) canvas.DrawImage(frame_.Get(), slice.destination, slice.source);
    canvas.Fill(RectAt(2, 33, w - 3, h - 35), kBackground);
    canvas.DrawCell(close_.Get(), kThreeCellStrip, kSettingsButtons[kSettingsClose], hovered(kSettingsClose));
    canvas.Text(L"提示", title_.font.Get(), kTitleColour, 30.0f, 5.0f);

    const int states[] = {marks.exitMark, marks.trayMark, marks.autoStartMark};
    for (int i = 0; i < 3; ++i) canvas.DrawCell(marks_.Get(), kMarkStrip, kSettingsMarks[i], states[i]);

    // The fallback face sits higher in its box: the option texts move down to stay beside their marks.
    Gdiplus::GpFont* font = body_.font.Get();
    float shift = body_.fallback ? 2.0f : 0.0f;
    canvas.Text(L"点击关闭按钮：", font, kBodyColour, TextBox{40, 44, 200, 20});
    canvas.Text(L"直接退出", font, kBodyColour, TextBox{60, 64 + shift, 200, 20});
    canvas.Text(L"最小化到托盘", font, kBodyColour, TextBox{60, 84 + shift, 200, 20});
    canvas.Line(10, 108, w - 10, 108, kRuleColour);
    canvas.Text(L"启动设置：", font, kBodyColour, TextBox{40, 115, 200, 20});
    canvas.Text(L"开机自动启动客户端", font, kBodyColour, TextBox{60, 134 + shift, 200, 20});

    canvas.DrawCell(cancel_.Get(), kTwoCellStrip, kSettingsButtons[kSettingsCancel], hovered(kSettingsCancel));
    // The OK image's cells are 60 x 21 and its button 70 x 24: the whole cell is scaled into the
    // button, so no piece of the other cell or of what lies beyond the image shows.
    canvas.DrawCell(ok_.Get(), kTwoCellStrip, kSettingsButtons[kSettingsOk], hovered(kSettingsOk));
}
