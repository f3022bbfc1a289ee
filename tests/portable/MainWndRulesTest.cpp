/*
 * Checks the main window's pure rules: centring on the screen, hover and click hit-testing over
 * the skin buttons, the button image cells, the close decision, the split of the first start's
 * file name, and the start ping and hot-key settings. Hover and click share one hit order in which
 * close is tested before minimize. A click counts only on a button already flagged by an earlier
 * hover.
 */
#include <gtest/gtest.h>

#include "ui/MainWndRules.h"

namespace {

TEST(MainWndRules, CentringTruncatesTowardZero) {
    // Each origin is half the spare width and height, truncated: (1920 - 1155) / 2 = 382 and (1080
    // - 687) / 2 = 196. A one-pixel surplus gives 0.
    const struct {
        int screenWidth, screenHeight, width, height;
        Point origin;
    } cases[] = {
        {1920, 1080, 1155, 687, {382, 196}},
        {1155, 687, 1155, 687, {0, 0}},
        {1024, 768, 1155, 687, {-65, 40}}, // -131 / 2 truncates to -65, not -66
        {1156, 688, 1155, 687, {0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CentredOrigin(c.screenWidth, c.screenHeight, c.width, c.height), c.origin)
            << c.screenWidth << "x" << c.screenHeight;
    }
}

TEST(MainWndRules, HoverFollowsTheHitOrderAndTheHandOnlyOverCloseAndMinimize) {
    const HoverFlags close = HoverBit(kMainCloseButton), minimize = HoverBit(kMainMinimizeButton),
                     home = HoverBit(kMainHomeButton), pay = HoverBit(kMainPayButton), forum = HoverBit(kMainForumButton);
    // Redraw is set when the hovered button changes or the point lies outside every button. In
    // these cases the hand shows over close and minimize, and not over the links.
    const struct {
        const char* what;
        HoverFlags current;
        int x, y;
        MainHover expected;
    } cases[] = {
        {"close and minimize overlap: close wins", 0, 1040, 110, {close, true, true}},
        {"minimize alone", 0, 1020, 92, {minimize, true, true}},
        {"still on close: no redraw, still the hand", close, 1050, 120, {close, false, true}},
        {"from minimize onto close", minimize, 1060, 130, {close, true, true}},
        {"a link: no hand", 0, 950, 140, {home, true, false}},
        {"from one link to another", home, 600, 130, {pay, true, false}},
        {"forum's last column is outside", 0, 540, 130, {0, true, false}},
        {"forum's first column", 0, 449, 122, {forum, true, false}},
        {"outside: always redrawn", 0, 10, 10, {0, true, false}},
        {"outside with a flag set", pay, 10, 10, {0, true, false}},
        {"the spare rectangle is never hit", 0, -2, -2, {0, true, false}},
    };
    for (const auto& c : cases) {
        MainHover hover = MainHoverAt(c.current, c.x, c.y);
        EXPECT_EQ(hover.hover, c.expected.hover) << c.what;
        EXPECT_EQ(hover.redraw, c.expected.redraw) << c.what;
        EXPECT_EQ(hover.handCursor, c.expected.handCursor) << c.what;
    }
}

TEST(MainWndRules, AReleaseCountsOnlyOnAHoveredButton) {
    // The point (1040, 110) lies in the overlap and belongs to close, so only close's hover bit
    // lets the release count. Even every bit set misses outside the buttons.
    EXPECT_EQ(MainClickAt(HoverBit(kMainCloseButton), 1040, 110), kMainCloseButton);
    EXPECT_EQ(MainClickAt(0, 1040, 110), kNoButton) << "pressed elsewhere, never hovered";
    EXPECT_EQ(MainClickAt(HoverBit(kMainMinimizeButton), 1040, 110), kNoButton) << "close wins the overlap";
    EXPECT_EQ(MainClickAt(HoverBit(kMainServiceButton), 840, 125), kMainServiceButton);
    EXPECT_EQ(MainClickAt(~0u, 10, 10), kNoButton);
}

TEST(MainWndRules, ButtonCellsAreTheHitRectanglesSize) {
    // The second argument picks the lower cell, one cell height down. Close is 31 high, so its
    // second cell runs from 31 to 62. An out-of-range index gives an empty rectangle.
    EXPECT_EQ(ButtonCell(kMainCloseButton, false), (SkinRect{0, 0, 31, 31}));
    EXPECT_EQ(ButtonCell(kMainCloseButton, true), (SkinRect{0, 31, 31, 62}));
    EXPECT_EQ(ButtonCell(kMainMinimizeButton, true), (SkinRect{0, 25, 25, 50}));
    EXPECT_EQ(ButtonCell(kMainForumButton, true), (SkinRect{0, 33, 91, 66}));
    EXPECT_EQ(ButtonCell(kMainButtonCount, true), SkinRect{});
    EXPECT_EQ(kBrowserArea.Width(), 583);
    EXPECT_EQ(kBrowserArea.Height(), 407);
}

TEST(MainWndRules, CloseHidesOnlyForCloseTypeOneWithoutTheTraysExit) {
    EXPECT_EQ(DecideClose(1, false), CloseAction::HideToTray);
    EXPECT_EQ(DecideClose(1, true), CloseAction::Exit);
    EXPECT_EQ(DecideClose(0, false), CloseAction::Exit);
    EXPECT_EQ(DecideClose(-1, false), CloseAction::Exit);
    EXPECT_EQ(DecideClose(2, false), CloseAction::Exit);
}

TEST(MainWndRules, TheFirstStartsFileNameSplitsIntoChannelAndRest) {
    const struct {
        const wchar_t* fileName;
        InstallIdentity identity;
    } cases[] = {
        {L"abc_12.exe", {L"abc", L"12"}},
        {L"a_b_c.exe", {L"a", L"b_c"}},
        {L"abc.exe", {L"abc", L""}},
        {L"abc_1.2.exe", {L"abc", L"1.2"}},
        {L"abc_", {L"abc", L""}},
        {L"_12.exe", {L"", L"12"}},
        {L"noextension_7", {L"noextension", L"7"}},
        {L"渠道_下载.exe", {L"渠道", L"下载"}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitInstallIdentity(c.fileName), c.identity);
}

TEST(MainWndRules, StartPingTypeStampAndHotKeyText) {
    // A command line holding "-hh" reports the quiet start type, and any other, the empty one
    // included, reports "start". The first-run stamp is needed only when the flag is set and the
    // stored value is 0.
    EXPECT_EQ(StartPingType(L"\"C:\\m\\mrvnscmdone.exe\" -hh"), L"quietstart");
    EXPECT_EQ(StartPingType(L"\"C:\\m\\mrvnscmdone.exe\" ns"), L"start");
    EXPECT_EQ(StartPingType(L""), L"start");

    EXPECT_TRUE(NeedsFirstRunStamp(true, 0));
    EXPECT_FALSE(NeedsFirstRunStamp(true, 2026));
    EXPECT_FALSE(NeedsFirstRunStamp(false, 0));

    EXPECT_EQ(HotKeyFromText(L""), -1);
    EXPECT_EQ(HotKeyFromText(L"121"), 121);
    EXPECT_EQ(HotKeyFromText(L"-1"), -1);
    EXPECT_EQ(HotKeyFromText(L"393337"), 393337); // Ctrl+Alt (6 << 16) + F10
}

TEST(MainWndRules, TheStartPingWaitsTenSecondsUnlessATestShortensIt) {
    EXPECT_EQ(kStartPingDelayMs, 10000u);
    EXPECT_EQ(kNetCheckDelayMs, 300000u);
    EXPECT_EQ(kNetRetryDelayMs, 120000u);
    const struct {
        const wchar_t* text;
        unsigned delay;
    } cases[] = {{L"", 10000}, {L"500", 500}, {L"0", 10000}, {L"20000", 10000}, {L"5x", 10000},
                 {L"-5", 10000}, {L"99999999999", 10000}};
    for (const auto& c : cases) EXPECT_EQ(StartPingDelay(c.text), c.delay) << "[" << std::wstring(c.text).size() << "]";
}

} // namespace
