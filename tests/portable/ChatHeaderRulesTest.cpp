/*
 * Tests ApplyHeaderReport, which splits a bar-separated "name|state|signature" report into a
 * ChatHeader's status, signature and online fields. It also tests the chat window's layout
 * helpers: the close button rectangle, centring in a parent, and the close button's three-state
 * look.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/ChatHeaderRules.h"

namespace {

// kConnecting and kSignature are the status and signature of a freshly built ChatHeader, as the
// Ignored rows show.
constexpr wchar_t kConnecting[] = L"连接客服中...";
constexpr wchar_t kSignature[] = L"个性签名";

// Online needs a state part that begins with the online word, and only the first three parts are
// read. A name containing "undefined" is replaced by a fixed phrase. The signature is taken only
// when online and free of spaces, otherwise the default stays.
TEST(ChatHeaderRules, HeaderReportsChangeTheLines) {
    const struct {
        const wchar_t* text;
        HeaderReport report;
        const wchar_t* status;
        const wchar_t* signature;
        int online;
    } cases[] = {
        {L"客服小美|在线|耐心解答", HeaderReport::Online, L"我正在和[客服小美]聊天", L"耐心解答", 1},
        {L"客服小美|在线中|耐心解答|更多", HeaderReport::Online, L"我正在和[客服小美]聊天", L"耐心解答", 1},
        // A signature with a space in it is not shown.
        {L"客服小美|在线|耐心 解答", HeaderReport::Online, L"我正在和[客服小美]聊天", kSignature, 1},
        {L"客服小美|在线|", HeaderReport::Online, L"我正在和[客服小美]聊天", L"", 1},
        {L"undefined|离线|签名", HeaderReport::Offline, L"客服不在线[离线]", kSignature, 0},
        {L"xundefinedx|在线|签名", HeaderReport::Online, L"我正在和[客服不在线]聊天", L"签名", 1},
        {L"客服小美|忙碌|签名", HeaderReport::Offline, L"客服小美[离线]", kSignature, 0},
        // The state must begin with "在线".
        {L"客服小美|不在线|签名", HeaderReport::Offline, L"客服小美[离线]", kSignature, 0},
        // One bar: the state part is empty, so the service reads as offline.
        {L"客服小美|在线", HeaderReport::Offline, L"客服小美[离线]", kSignature, 0},
        {L"|在线|签名", HeaderReport::Online, L"我正在和[]聊天", L"签名", 1},
        {L"|", HeaderReport::Offline, L"[离线]", kSignature, 0},
        // No bar, or nothing at all: nothing changes.
        {L"客服小美 在线", HeaderReport::Ignored, kConnecting, kSignature, 1},
        {L"", HeaderReport::Ignored, kConnecting, kSignature, 1},
    };
    for (const auto& c : cases) {
        // A fresh header per case, so every row starts from the defaults.
        ChatHeader header;
        EXPECT_EQ(ApplyHeaderReport(header, c.text), c.report) << testing::PrintToString(std::wstring(c.text));
        EXPECT_EQ(header.status, c.status) << testing::PrintToString(std::wstring(c.text));
        EXPECT_EQ(header.signature, c.signature) << testing::PrintToString(std::wstring(c.text));
        EXPECT_EQ(header.online, c.online) << testing::PrintToString(std::wstring(c.text));
    }
}

// The status is rebuilt from the name each time rather than appended to the previous status.
TEST(ChatHeaderRules, EachReportStartsFromTheNameAgain) {
    ChatHeader header;
    ApplyHeaderReport(header, L"小美|忙碌");
    ApplyHeaderReport(header, L"小美|忙碌");
    EXPECT_EQ(header.status, L"小美[离线]"); // not "[离线][离线]"
    ApplyHeaderReport(header, L"小美|在线|回来了");
    EXPECT_EQ(header.status, L"我正在和[小美]聊天");
    EXPECT_EQ(header.signature, L"回来了");
    EXPECT_EQ(header.online, 1);
}

TEST(ChatLayout, CloseButtonAndCentring) {
    // For a width of 40 the button spans 454 to 494, ending at the right edge of the 494-wide
    // window.
    EXPECT_EQ(ChatCloseButton(40), (SkinRect{454, 2, 494, 22}));
    const struct {
        // The window is 494 by 551. For example, (1300-494)/2 = 403 and (820-551)/2 = 134.5
        // becomes 134. For 300 by 400, -151/2 becomes -75, so the halving truncates toward zero.
        int width, height, x, y;
    } cases[] = {
        {1300, 820, 403, 134},
        {494, 551, 0, 0},
        {300, 400, -97, -75}, // a smaller parent: the window hangs over its edges
        {495, 552, 0, 0},
    };
    for (const auto& c : cases) {
        ChatPlacement p = CenterChatWindow(c.width, c.height);
        EXPECT_EQ(p.x, c.x) << c.width << "x" << c.height;
        EXPECT_EQ(p.y, c.y) << c.width << "x" << c.height;
    }
}

// States are 0 (normal), 1 (hover) and 2 (pressed). Leaving the button resets to 0. A press over
// the button turns only state 1 into 2, and every other press keeps the state.
TEST(ChatLayout, CloseButtonStates) {
    const struct {
        int state;
        bool over;
        int afterMove, afterPress;
    } cases[] = {
        {0, true, 1, 0},  // a press needs the hover look first
        {1, true, 1, 2},
        {2, true, 2, 2},  // moving while pressed keeps the pressed look
        {0, false, 0, 0},
        {1, false, 0, 1},
        {2, false, 0, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CloseStateAfterMove(c.state, c.over), c.afterMove) << c.state << " " << c.over;
        EXPECT_EQ(CloseStateAfterPress(c.state, c.over), c.afterPress) << c.state << " " << c.over;
    }
}

} // namespace
