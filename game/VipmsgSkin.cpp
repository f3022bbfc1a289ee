/*
 * Loads the chat header's three images and its two fonts, releases them together, and paints the
 * header: the stretched background, the icon at x 24, the close button's cell for its state, the
 * bold status line and the regular signature line. The close rectangle depends on the close
 * image's width, so CloseButton gives the image's real size only after Load.
 */
#include "game/VipmsgSkin.h"

#include "game/ChatHeaderRules.h"
#include "ui/PngResource.h"
#include "ui/SkinStrip.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

constexpr wchar_t kHeaderFace[] = L"宋体";
constexpr REAL kHeaderFontPixels = 13.0f;
constexpr ARGB kTextColour = 0xFF000000;
constexpr int kDefaultCloseWidth = 40;

// The header face, or GDI+'s generic sans-serif face where it is not installed, so that the lines
// still show.
GdipFontFamily HeaderFamily() {
    GpFontFamily* family = nullptr;
    if (GdipCreateFontFamilyFromName(kHeaderFace, nullptr, &family) == Ok) return GdipFontFamily(family);
    GpFontFamily* generic = nullptr;
    GpFontFamily* copy = nullptr;
    // The clone gives an own handle to hand to the wrapper, as the named family is; if either call
    // fails the family is empty and Load makes no fonts.
    if (GdipGetGenericFontFamilySansSerif(&generic) != Ok || GdipCloneFontFamily(generic, &copy) != Ok) return {};
    return GdipFontFamily(copy);
}

int ImageWidth(GpImage* image) {
    UINT width = 0;
    return image && GdipGetImageWidth(image, &width) == Ok ? static_cast<int>(width) : 0;
}

} // namespace

void CVipmsgSkin::Load() {
    header_ = LoadPngResource(154);
    close_ = LoadPngResource(155);
    icon_ = LoadPngResource(156);
    family_ = HeaderFamily();
    // Without a family both fonts stay empty and Paint draws its text with empty fonts.
    if (family_) {
        GdipCreateFont(family_.Get(), kHeaderFontPixels, FontStyleBold, UnitPixel, bold_.Put());
        GdipCreateFont(family_.Get(), kHeaderFontPixels, FontStyleRegular, UnitPixel, regular_.Put());
    }
}

void CVipmsgSkin::Release() {
    header_.Reset();
    close_.Reset();
    icon_.Reset();
    bold_.Reset();
    regular_.Reset();
    family_.Reset();
}

SkinRect CVipmsgSkin::CloseButton() const {
    int width = ImageWidth(close_.Get());
    // A missing or zero-width close image falls back to kDefaultCloseWidth.
    return ChatCloseButton(width > 0 ? width : kDefaultCloseWidth);
}

void CVipmsgSkin::Paint(CSkinCanvas& canvas, int closeState, const std::wstring& status,
                        const std::wstring& signature) const {
    SkinRect header = ImageBounds(header_.Get());
    canvas.DrawImage(header_.Get(), RectAt(0, 0, kChatWidth, kChatHeaderHeight),
                     SkinRect{0, 0, header.right, kChatHeaderHeight});
    SkinRect icon = ImageBounds(icon_.Get());
    canvas.DrawImage(icon_.Get(), RectAt(24, 0, icon.Width(), icon.Height()));
    // closeState selects one of the strip's three cells, 0 to 2.
    canvas.DrawCell(close_.Get(), kThreeCellStrip, CloseButton(), closeState);
    canvas.Text(status, bold_.Get(), kTextColour, 65.0f, 10.0f);
    canvas.Text(signature, regular_.Get(), kTextColour, 67.0f, 30.0f);
}
