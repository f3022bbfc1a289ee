/*
 * Finds where a page control's view in another process would show a clickable box by redoing its
 * layout here. FindPageView locates the view window by class name. PagePointOf parses the HTML,
 * applies the scripted texts, and lays the page out at the view's client width minus the margins.
 * It then turns the first matching target box into a screen point.
 */
#include "tests/journey/PageTargets.h"

#include "tools/pagecontrol/PageFonts.h"
#include "tools/pagecontrol/model/PageModel.h"

namespace {

std::wstring FromUtf8(const std::string& text) {
    // The first call passes no buffer, so it only measures the text. Empty input gives length 0
    // and an empty string.
    int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(length, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

BOOL CALLBACK MatchView(HWND window, LPARAM context) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    // Returning FALSE stops the enumeration at the first matching descendant.
    if (wcscmp(name, L"MorvanePageControlView") != 0) return TRUE;
    *reinterpret_cast<HWND*>(context) = window;
    return FALSE;
}

}  // namespace

HWND FindPageView(HWND window) {
    HWND view = nullptr;
    EnumChildWindows(window, MatchView, reinterpret_cast<LPARAM>(&view));
    return view;
}

bool PagePointOf(HWND view, const std::string& html, const ScriptedTexts& scripted, const std::wstring& label,
                 POINT& screen) {
    pagemodel::Document document = pagemodel::ParseHtml(FromUtf8(html));
    // Ids with no element are skipped.
    for (const auto& [id, text] : scripted) {
        if (pagemodel::Node* element = pagemodel::FindById(*document.root, id)) pagemodel::SetInnerText(*element, text);
    }
    RECT client = {};
    if (!GetClientRect(view, &client)) return false;
    using pagecontrol::kPageMargin;
    // A client area two margins wide or narrower gives a width of 1, never zero or negative.
    const int width = (client.right > 2 * kPageMargin ? client.right : 2 * kPageMargin + 1) - 2 * kPageMargin;
    HDC dc = GetDC(nullptr);
    std::vector<pagemodel::Box> boxes;
    {
        // The block ends the fonts' life before the screen DC is released.
        pagecontrol::CPageFonts fonts(dc);
        boxes = pagemodel::LayOut(*document.root, width, fonts);
    }
    ReleaseDC(nullptr, dc);
    for (const pagemodel::Box& box : boxes) {
        // This is a prefix match. An empty label matches the first target box.
        if (!box.target || box.text.compare(0, label.size(), label) != 0) continue;
        // A few pixels in from the left: the box of a long label may wrap, its start never does.
        screen = {kPageMargin + box.x + (box.width < 24 ? box.width / 2 : 12), kPageMargin + box.y + box.height / 2};
        return ClientToScreen(view, &screen) != FALSE;
    }
    return false;
}
