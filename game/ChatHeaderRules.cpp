/*
 * Places the chat window and its close button, steps the close button's look through the mouse
 * events, and turns one header report from the chat page into new status and signature lines on a
 * ChatHeader. ApplyHeaderReport edits the header in place, and its result tells whether the
 * service is online.
 */
#include "game/ChatHeaderRules.h"

SkinRect ChatCloseButton(int closeImageWidth) {
    return SkinRect{kChatWidth - closeImageWidth, 2, kChatWidth, 22};
}

ChatPlacement CenterChatWindow(int parentWidth, int parentHeight) {
    // Integer division truncates toward zero: a parent 400 wide gives x = (400 - 494) / 2 = -47.
    return ChatPlacement{(parentWidth - kChatWidth) / 2, (parentHeight - kChatHeight) / 2};
}

HeaderReport ApplyHeaderReport(ChatHeader& header, std::wstring_view text) {
    const size_t firstBar = text.find(L'|');
    if (text.empty() || firstBar == std::wstring_view::npos) return HeaderReport::Ignored;

    // Cut as the page bridge cuts its parameters: with a single bar the state part is empty and
    // what follows the bar is the signature part.
    const std::wstring_view name = text.substr(0, firstBar);
    std::wstring_view rest = text.substr(firstBar + 1);
    std::wstring_view state;
    const size_t secondBar = rest.find(L'|');
    if (secondBar != std::wstring_view::npos) {
        state = rest.substr(0, secondBar);
        rest = rest.substr(secondBar + 1);
    }

    header.status = name.find(L"undefined") != std::wstring_view::npos ? L"客服不在线" : std::wstring(name);
    if (state.substr(0, 2) != L"在线") {
        header.online = 0;
        header.status += L"[离线]";
        return HeaderReport::Offline;
    }
    header.online = 1;
    header.status = L"我正在和[" + header.status + L"]聊天";

    // Only the text up to a further bar counts. A signature with a space keeps the old one, and an
    // empty signature replaces it.
    const std::wstring_view signature = rest.substr(0, rest.find(L'|'));
    if (signature.find(L' ') == std::wstring_view::npos) header.signature = signature;
    return HeaderReport::Online;
}

int CloseStateAfterMove(int state, bool overButton) {
    if (!overButton) return 0;
    // Leaving the button resets it to 0. Moving over it turns 0 into 1 but keeps a pressed 2.
    return state == 0 ? 1 : state;
}

int CloseStateAfterPress(int state, bool overButton) {
    return overButton && state == 1 ? 2 : state;
}
