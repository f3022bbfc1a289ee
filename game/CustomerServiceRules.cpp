/*
 * Cuts the page's ShowIM text into the seven narrow parts, places the service button in the
 * caption and steps its two-frame blink.
 */
#include "game/CustomerServiceRules.h"

bool SplitServiceText(std::wstring_view text, NarrowText convert, ServiceParts& parts) {
    if (text.empty() || text.find(L'|') == std::wstring_view::npos) return false;
    ServiceParts result;
    std::wstring_view rest = text;
    for (std::string& part : result) {
        const size_t bar = rest.find(L'|');
        if (bar == std::wstring_view::npos) break; // this part and the ones after it stay empty
        // Without a converter, each part that is found stays empty.
        part = convert ? convert(rest.substr(0, bar)) : std::string();
        rest.remove_prefix(bar + 1);
    }
    parts = std::move(result);
    return true;
}

SkinRect ServiceButtonRect(int width, const SkinRect& bindButton) {
    int left = width - 555;
    // Example: width 1300 gives left 745 with the bind button shown, and 890 without it.
    if (bindButton.right - bindButton.left <= 0) left += 145;
    return SkinRect{left, 3, left + kServiceButtonWidth, 28};
}

bool BlinkFrameShowsButton(int frame) { return frame % 2 == 0; }

// Frames alternate 0, 1, 0, 1; any value of 1 or more goes back to 0.
int NextBlinkFrame(int frame) { return frame >= 1 ? 0 : frame + 1; }
