#pragma once
// The text font of the skinned dialogs: "微软雅黑" where it is installed, else "宋体" one pixel larger.
#include "framework/GdiplusHandles.h"

inline constexpr wchar_t kPreferredFace[] = L"微软雅黑";
inline constexpr wchar_t kFallbackFace[] = L"宋体";

struct TextFont {
    GdipFontFamily family;
    GdipFont font;           // regular style, size in pixels; null when no face could be made
    bool fallback = false;   // the preferred face was missing: the text is one pixel larger
};

// The font of `size` pixels. The faces can be named for the tests; when the fallback face is missing
// too, GDI+'s generic sans-serif face stands in so that the text still shows.
TextFont CreateTextFont(int size, const wchar_t* preferredFace = kPreferredFace,
                        const wchar_t* fallbackFace = kFallbackFace);
