#pragma once
// The chat window's rules that need no Windows: its fixed layout and how the chat page's header
// report ("name|state|signature") changes the two header lines.
#include <string>
#include <string_view>

#include "ui/SkinRect.h"

inline constexpr int kChatWidth = 494;
inline constexpr int kChatHeight = 551;
inline constexpr int kChatHeaderHeight = 47;

// The close button: its image's width from the right edge, 20 pixels high, two pixels down.
SkinRect ChatCloseButton(int closeImageWidth);

// Where the window goes inside its parent's window rectangle of the given size: centred, which may
// put it left of or above the parent's corner when the parent is smaller.
struct ChatPlacement {
    int x = 0;
    int y = 0;
};
ChatPlacement CenterChatWindow(int parentWidth, int parentHeight);

struct ChatHeader {
    std::wstring status = L"连接客服中...";
    std::wstring signature = L"个性签名";
    int online = 1;
};

enum class HeaderReport {
    Ignored,  // empty, or no '|': nothing changed
    Online,   // the lines changed; the service is there
    Offline,  // the lines changed; the service is away, so no message waits
};

// Applies one header report of the chat page, "name|state|signature". The name part ("undefined" in
// it means nobody: "客服不在线") becomes the status; a state part that does not begin with "在线"
// marks the service offline ("[离线]" appended, the rest ignored); otherwise the status reads
// "我正在和[name]聊天" and a signature part without spaces replaces the signature. With a single
// bar the state part is empty ("name|x" reports offline), as in the page bridge's split.
HeaderReport ApplyHeaderReport(ChatHeader& header, std::wstring_view text);

// The close button's look after a mouse event: 0 normal, 1 under the mouse, 2 pressed.
int CloseStateAfterMove(int state, bool overButton);
int CloseStateAfterPress(int state, bool overButton);
