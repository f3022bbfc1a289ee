/*
 * Checks the pure layout and input rules of the game window: where it is placed for a screen size,
 * where the caption buttons, the bind button and the drag area fall, what a press in the caption
 * does, and which frame edge a point hits, with its cursor and size command. It also covers the
 * caption text, animation frame stepping and right-click reports. Each test calls a rule function
 * with plain numbers and compares the result with literal values, mostly through tables run in a
 * loop. The rectangles from LayOutCaption feed CaptionDragRect and PressAt, so those checks depend
 * on the shipped image sizes.
 */
#include <gtest/gtest.h>

#include "game/GameWindowRules.h"

namespace {

// Formats a rectangle as (left, top, right, bottom) for failure messages.
std::ostream& operator<<(std::ostream& out, const SkinRect& r) {
    return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

// The table expects a 1300x820 window whenever the screen allows it, centred horizontally: at
// 1920x1080, x = (1920 − 1300) / 2 = 310. Narrower screens get the screen's own width at x 0.
// Screens under 820 rows get height screen − 80 at y 21, so 768 rows give 688.
TEST(GameWindowPlacement, FollowsTheScreenSize) {
    const struct {
        int screenWidth, screenHeight;
        GameWindowPlacement expected;
    } cases[] = {
        {1280, 800, {0, 21, 1280, 720}},
        {1920, 1080, {310, 111, 1300, 820}},
        {1300, 820, {0, -18, 1300, 820}},  // exactly the window's size: above the screen's top
        {1024, 768, {0, 21, 1024, 688}},
        {1366, 768, {33, 21, 1300, 688}},
        {1301, 819, {0, 21, 1300, 739}},   // one pixel short: height falls to screen − 80
        {2560, 1440, {630, 291, 1300, 820}},
    };
    for (const auto& c : cases) {
        GameWindowPlacement p = PlaceGameWindow(c.screenWidth, c.screenHeight);
        // The fields are printed one by one, so a failing row shows the placement that came back.
        EXPECT_EQ(p, c.expected) << c.screenWidth << "x" << c.screenHeight << " gave " << p.x << "," << p.y << " "
                                 << p.width << "x" << p.height;
    }
}

// With the shipped images every button sits at a fixed offset from the right edge for any width.
// Exit is 59 pixels wide, clear cache 82 and boss key 70, with 5-pixel gaps between them. A
// 15-pixel gap follows, then minimize, maximize and close, each 27x20 with 2 pixels between.
TEST(GameCaption, ButtonsFollowTheImagesAndCloseEndsThreePixelsFromTheRight) {
    for (int width : {1050, 1300, 1920}) {
        GameButtons b = LayOutCaption(width, ShippedCaptionImages());
        EXPECT_EQ(b[kExitButton], (SkinRect{width - 324, 3, width - 265, 26})) << width;
        EXPECT_EQ(b[kClearCacheButton], (SkinRect{width - 260, 3, width - 178, 26})) << width;
        EXPECT_EQ(b[kBossKeyButton], (SkinRect{width - 173, 3, width - 103, 26})) << width;
        EXPECT_EQ(b[kMinimizeButton], (SkinRect{width - 88, 3, width - 61, 23})) << width;
        EXPECT_EQ(b[kMaximizeButton], (SkinRect{width - 59, 3, width - 32, 23})) << width;
        EXPECT_EQ(b[kCloseButton], (SkinRect{width - 30, 3, width - 3, 23})) << width;
        EXPECT_EQ(b[kServiceButton], SkinRect{}) << "no customer service set up";
    }
    // Other images move the later buttons: each starts from the one before it.
    CaptionImages wide = ShippedCaptionImages();
    // The exit button keeps its left edge at 1300 − 324 = 976 and now ends at 1076. Clear cache
    // starts 5 pixels later, at 1081, and takes the new bottom of 33.
    wide.exit = {100, 60};
    GameButtons b = LayOutCaption(1300, wide);
    EXPECT_EQ(b[kExitButton], (SkinRect{976, 3, 1076, 33}));
    EXPECT_EQ(b[kClearCacheButton].left, 1081);
    EXPECT_EQ(b[kClearCacheButton].bottom, 33);
}

TEST(GameCaption, BindButtonAndDragArea) {
    GameButtons b = LayOutCaption(1300, ShippedCaptionImages());
    EXPECT_EQ(BindButtonRect(1300, true), (SkinRect{830, 3, 966, 27}));
    EXPECT_EQ(BindButtonRect(1300, false), kHiddenBindButton);
    // The visible bind button ends at 1300 − 334 = 966. The drag area covers the top 30 rows and
    // stops 5 pixels short of the bind button (830 − 5 = 825). When the bind button is hidden, it
    // stops 5 pixels short of exit instead (976 − 5 = 971).
    EXPECT_EQ(CaptionDragRect(BindButtonRect(1300, true), b[kExitButton]), (SkinRect{0, 0, 825, 30}));
    EXPECT_EQ(CaptionDragRect(kHiddenBindButton, b[kExitButton]), (SkinRect{0, 0, 971, 30}));
}

TEST(GameCaption, PressesActOnButtonsAndDragOnlyOutsideThem) {
    const SkinRect service{600, 3, 682, 28}; // inside the drag area, as customer service places it
    GameButtons b = LayOutCaption(1300, ShippedCaptionImages(), service);
    const SkinRect bind = BindButtonRect(1300, true);
    // Only minimize and close are marked as hovered, and a button fires only when its entry in the
    // state array is set. A press that skipped the hover therefore does nothing.
    std::array<int, kGameButtonCount> hovered{};
    hovered[kMinimizeButton] = hovered[kCloseButton] = 1;
    const std::array<int, kGameButtonCount> normal{};
    // The service button at 600–682 lies inside the drag area (0–825). A press there opens the
    // service when it is ready, even while maximized, and never starts a drag either way. A press
    // at y 40 falls below the 30-row caption.
    const struct {
        int x, y;
        bool serviceReady, maximized;
        const std::array<int, kGameButtonCount>& states;
        GamePress expected;
    } cases[] = {
        {400, 10, false, false, normal, GamePress::Drag},
        {400, 10, false, true, normal, GamePress::None},           // maximized windows do not move
        {400, 40, false, false, normal, GamePress::None},          // below the caption
        {840, 10, false, false, normal, GamePress::None},          // the bind button
        {1215, 10, false, false, hovered, GamePress::PressButton}, // minimize, hovered
        {1215, 10, false, false, normal, GamePress::None},         // minimize without the hover first
        {1280, 10, false, false, hovered, GamePress::PressButton}, // close
        {610, 10, true, false, normal, GamePress::OpenService},
        // Not set up: the button is not there to press, but a press on it still does not drag.
        {610, 10, false, false, normal, GamePress::None},
        {610, 10, true, true, normal, GamePress::OpenService},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PressAt(b, bind, c.serviceReady, c.maximized, c.states, c.x, c.y), c.expected)
            << c.x << "," << c.y << " service " << c.serviceReady << " maximized " << c.maximized;
    }
}

// Corners are 3x3 squares, the left band is columns 0–2, the top band rows 0–3 and the bottom band
// the last three rows. So (3, 2) is already top and (600, 4) is nothing. A point that hits no edge
// gets the arrow cursor and command 0.
TEST(GameFrame, EdgesCornersCursorsAndCommands) {
    const int R = 1300, B = 820;
    const struct {
        int x, y;
        int hit;
        FrameCursor cursor;
        unsigned command;
    } cases[] = {
        {0, 0, kHitTopLeft, FrameCursor::SizeNWSE, 0xF004},
        {2, 2, kHitTopLeft, FrameCursor::SizeNWSE, 0xF004},
        {R - 1, 0, kHitTopRight, FrameCursor::SizeNESW, 0xF005},
        {0, B - 1, kHitBottomLeft, FrameCursor::SizeNESW, 0xF007},
        {R - 1, B - 1, kHitBottomRight, FrameCursor::SizeNWSE, 0xF008},
        {1, 400, kHitLeft, FrameCursor::SizeWE, 0xF001},
        {R - 2, 400, kHitRight, FrameCursor::SizeWE, 0xF002},
        {600, 3, kHitTop, FrameCursor::SizeNS, 0xF003},  // the top band is four rows deep
        {600, 4, kHitNone, FrameCursor::Arrow, 0},
        {600, B - 3, kHitBottom, FrameCursor::SizeNS, 0xF006},
        {600, B - 4, kHitNone, FrameCursor::Arrow, 0},
        {3, 400, kHitNone, FrameCursor::Arrow, 0},
        {R - 4, 400, kHitNone, FrameCursor::Arrow, 0},
        {3, 2, kHitTop, FrameCursor::SizeNS, 0xF003},    // just right of the corner
    };
    for (const auto& c : cases) {
        int hit = FrameHitAt(R, B, c.x, c.y);
        EXPECT_EQ(hit, c.hit) << c.x << "," << c.y;
        EXPECT_EQ(CursorForHit(hit), c.cursor) << c.x << "," << c.y;
        EXPECT_EQ(SizeCommandForHit(hit), c.command) << c.x << "," << c.y;
    }
    // The caption, which is no frame edge, still has a command of its own.
    EXPECT_EQ(SizeCommandForHit(kHitCaption), 0xF012u);
}

TEST(GameCaption, TextNamesTheServerAndTheReloadKey) {
    // An empty server name yields an empty caption, not the surrounding text with an empty name.
    EXPECT_EQ(CaptionText(L"双线一区"), L"kivMorvane--双线一区(F9刷新)");
    EXPECT_EQ(CaptionText(L""), L"");
}

TEST(GameAnimations, BindStaysInsideItsImageAndTheSpinnerLoopsWhileClearing) {
    // The shipped image holds nine strips: the tenth would read rows 216 to 239, past its end.
    EXPECT_EQ(BindFrameCount(216), 9);
    // The count is the image height divided by the 24-row strip: 216 gives 9, 240 gives 10, and
    // anything under one strip gives 0.
    EXPECT_EQ(BindFrameCount(240), 10);
    EXPECT_EQ(BindFrameCount(23), 0);
    EXPECT_EQ(BindFrameCount(0), 0);
    int frame = 0, steps = 0;
    // Starting from frame 0, stepping must visit frames 1 to 8 and return to 0 on the ninth step,
    // with each strip ending by row 216. The 100-step cap stops a stepper that never returns to 0.
    do {
        frame = NextBindFrame(frame, 9);
        EXPECT_LT(frame * kBindStripHeight + kBindStripHeight, 217);
        ++steps;
    } while (frame != 0 && steps < 100);
    EXPECT_EQ(steps, 9);
    // With no frames the stepper stays at 0.
    EXPECT_EQ(NextBindFrame(0, 0), 0);

    // The spinner runs frames 1 to 7 and always advances before 7. After 7 it restarts at 1 while
    // clearing goes on, or returns −1 to stop once clearing is over.
    EXPECT_EQ(NextSpinnerFrame(0, true), 1);
    EXPECT_EQ(NextSpinnerFrame(6, false), 7);  // a pass always ends
    EXPECT_EQ(NextSpinnerFrame(7, true), 1);
    EXPECT_EQ(NextSpinnerFrame(7, false), -1);
}

// A right button down is reported as kind 2 and an up as kind 3, with the position passed through.
// The last field is 1 when the shift flag is among the flags, whatever other bits are set.
TEST(GameRightClick, ReportsKindPositionAndShift) {
    const struct {
        unsigned message, flags;
        bool reported;
        RightClickReport report;
    } cases[] = {
        {kRightButtonDown, 0x0002, true, {2, -5, 40, 0}},
        {kRightButtonUp, 0, true, {3, -5, 40, 0}},
        {kRightButtonDown, 0x0002 | kShiftKeyFlag, true, {2, -5, 40, 1}},
        {kRightButtonUp, kShiftKeyFlag | 0x0008, true, {3, -5, 40, 1}},
        {0x0201, 0, false, {}},  // left button
        {0x0206, 0, false, {}},  // right double click is not reported
    };
    for (const auto& c : cases) {
        RightClickReport report;
        EXPECT_EQ(RightClickReportFor(c.message, c.flags, -5, 40, report), c.reported) << c.message;
        // A message that is not reported leaves no report to compare.
        if (c.reported) EXPECT_EQ(report, c.report) << c.message;
    }
}

} // namespace
