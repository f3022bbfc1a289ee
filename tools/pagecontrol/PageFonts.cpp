/*
 * Creates one GDI font per text style, records each style's line height, and measures text widths
 * for layout and painting. The constructor and Width each select a font into the device context
 * only while measuring and then put the previous one back. The context must stay valid as long as
 * the object does.
 */
#include "tools/pagecontrol/PageFonts.h"

namespace pagecontrol {
namespace {

// Assumes the styles run from 0 to kStyles - 1, so each one indexes the font and height arrays
// directly.
int Index(pagemodel::TextStyle style) { return static_cast<int>(style); }

}  // namespace

CPageFonts::CPageFonts(HDC dc) : dc_(dc) {
    using pagemodel::TextStyle;
    struct Face {
        TextStyle style;
        int height;
        int weight;
        bool underline;
        bool italic;
    };
    // 微软雅黑 is a Chinese Windows' own user-interface face; the harness maps it to a CJK font.
    const Face faces[] = {
        {TextStyle::Body, 16, FW_NORMAL, false, false},
        {TextStyle::Heading, 22, FW_BOLD, false, false},
        {TextStyle::Link, 16, FW_NORMAL, true, false},
        {TextStyle::Button, 16, FW_NORMAL, false, false},
        {TextStyle::Image, 16, FW_NORMAL, false, true},
    };
    for (const Face& face : faces) {
        int i = Index(face.style);
        // A negative height asks for that character height in logical units rather than a cell
        // height.
        fonts_[i].Reset(CreateFontW(-face.height, 0, 0, 0, face.weight, face.italic, face.underline, FALSE,
                                    DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                                    DEFAULT_PITCH | FF_SWISS, L"微软雅黑"));
        TEXTMETRICW metrics = {};
        HGDIOBJ old = SelectObject(dc_, fonts_[i].Get());
        GetTextMetricsW(dc_, &metrics);
        SelectObject(dc_, old);
        // Buttons get room for their frame.
        heights_[i] = metrics.tmHeight + metrics.tmExternalLeading + (face.style == TextStyle::Button ? 8 : 2);
    }
}

HFONT CPageFonts::Font(pagemodel::TextStyle style) const {
    return static_cast<HFONT>(fonts_[Index(style)].Get());
}

int CPageFonts::Width(pagemodel::TextStyle style, std::wstring_view text) const {
    HGDIOBJ old = SelectObject(dc_, fonts_[Index(style)].Get());
    SIZE size = {};
    GetTextExtentPoint32W(dc_, text.data(), static_cast<int>(text.size()), &size);
    SelectObject(dc_, old);
    // Buttons are 16 pixels wider than their text, which leaves room for the frame drawn around
    // them.
    return size.cx + (style == pagemodel::TextStyle::Button ? 16 : 0);
}

int CPageFonts::LineHeight(pagemodel::TextStyle style) const { return heights_[Index(style)]; }

}  // namespace pagecontrol
