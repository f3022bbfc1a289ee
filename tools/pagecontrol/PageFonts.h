#pragma once
// The fonts of the plain page drawing, one per text style, and the layout's measure over them.
#include <windows.h>

#include "framework/Handles.h"
#include "tools/pagecontrol/model/PageModel.h"

namespace pagecontrol {

constexpr int kPageMargin = 8;

class CPageFonts final : public pagemodel::TextMeasure {
public:
    explicit CPageFonts(HDC dc);
    HFONT Font(pagemodel::TextStyle style) const;
    int Width(pagemodel::TextStyle style, std::wstring_view text) const override;
    int LineHeight(pagemodel::TextStyle style) const override;

private:
    static constexpr int kStyles = 5;
    HDC dc_;
    UniqueHandle<GdiObjectTraits> fonts_[kStyles];
    int heights_[kStyles] = {};
};

}  // namespace pagecontrol
