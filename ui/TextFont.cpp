/*
 * Builds a text font by trying the preferred face, then the fallback face, then GDI+'s generic
 * sans-serif face. Once the preferred face is missing, the font is one pixel larger.
 */
#include "ui/TextFont.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// A face that is not installed cannot be made: GDI+ answers FontFamilyNotFound.
GdipFontFamily Family(const wchar_t* face) {
    GpFontFamily* family = nullptr;
    if (GdipCreateFontFamilyFromName(face, nullptr, &family) != Ok) return {};
    return GdipFontFamily(family);
}

GdipFontFamily GenericSansSerif() {
    GpFontFamily* generic = nullptr;
    GpFontFamily* copy = nullptr;
    // The shared generic family is cloned so that the returned handle holds a family of its own.
    if (GdipGetGenericFontFamilySansSerif(&generic) != Ok || GdipCloneFontFamily(generic, &copy) != Ok) return {};
    return GdipFontFamily(copy);
}

} // namespace

TextFont CreateTextFont(int size, const wchar_t* preferredFace, const wchar_t* fallbackFace) {
    TextFont text;
    text.family = Family(preferredFace);
    if (!text.family) {
        text.fallback = true;
        text.family = Family(fallbackFace);
        if (!text.family) text.family = GenericSansSerif();
        // With no family at all, the font stays null and the fallback flag stays set.
        if (!text.family) return text;
    }
    // For example, size 12 gives 13 pixels under the fallback or generic face and 12 under the
    // preferred one.
    int pixels = text.fallback ? size + 1 : size;
    GdipCreateFont(text.family.Get(), static_cast<REAL>(pixels), FontStyleRegular, UnitPixel, text.font.Put());
    return text;
}
