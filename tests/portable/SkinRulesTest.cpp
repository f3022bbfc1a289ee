/*
 * Exercises the skin helpers. StripCell cuts one state cell out of a strip image. The mouse rules
 * map a point to a button, compute hover flags and which buttons to redraw, pick the button a
 * release acts on, and decide whether a press drags the window. Button lists follow each window's
 * own order, and index i owns hover bit i. A rectangle contains its left and top edges but not its
 * right and bottom.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ui/SkinMouseRules.h"
#include "ui/SkinStrip.h"

namespace {

// Lets gtest print a SkinRect in failure messages as (left, top, right, bottom).
std::ostream& operator<<(std::ostream& out, const SkinRect& r) {
    return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

// A cell's size is the image size divided, with integer division, by the cell count along the
// strip's direction. An index below 0 is clamped to the first cell and one past the end to the
// last. A zero cell count or a cell size of 0 gives an empty rectangle, so for example 1 / 2 rows
// leaves nothing to draw.
TEST(SkinStrip, CellsComeFromTheImageAndStayInsideIt) {
    const struct {
        int width, height;
        StripLayout layout;
        int index;
        SkinRect cell;
    } cases[] = {
        // The main window's close strip: three 31 x 31 cells, the third never drawn but still there.
        {31, 93, kThreeCellStrip, 0, {0, 0, 31, 31}},
        {31, 93, kThreeCellStrip, 1, {0, 31, 31, 62}},
        {31, 93, kThreeCellStrip, 2, {0, 62, 31, 93}},
        {91, 66, kTwoCellStrip, 1, {0, 33, 91, 66}},
        // The OK strip's cells are 60 x 21 whatever rectangle it is drawn into.
        {60, 42, kTwoCellStrip, 1, {0, 21, 60, 42}},
        // The settings window's selection marks, side by side.
        {24, 12, kMarkStrip, 0, {0, 0, 12, 12}},
        {24, 12, kMarkStrip, 1, {12, 0, 24, 12}},
        // An index beyond the cells never reads past the image.
        {60, 42, kTwoCellStrip, 2, {0, 21, 60, 42}},
        {60, 42, kTwoCellStrip, -1, {0, 0, 60, 21}},
        // An odd height leaves the spare row out of every cell.
        {10, 31, kThreeCellStrip, 2, {0, 20, 10, 30}},
        // Nothing to draw from.
        {10, 1, kTwoCellStrip, 1, {}},
        {0, 0, kTwoCellStrip, 0, {}},
        {10, 20, StripLayout{0, StripDirection::Vertical}, 0, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StripCell(c.width, c.height, c.layout, c.index), c.cell)
            << c.width << "x" << c.height << " cells " << c.layout.cells << " index " << c.index;
    }
}

// The main window's buttons in its order: close and minimize overlap (1040, 110 is in both), and the
// spare rectangle is inverted.
const std::vector<SkinRect> kMain = {
    {1038, 104, 1069, 135}, {1018, 89, 1043, 114}, {935, 122, 1026, 155}, {548, 122, 639, 155},
    {837, 122, 928, 155},   {449, 122, 540, 155},  {-1, -1, -2, -2},
};
// One bit for each of the seven kMain entries, spare rectangle included, so 0x7F marks every
// main-window button.
constexpr HoverFlags kAllMain = 0x7F;

// The boss-key window's close and OK buttons; the settings window's close, OK and Cancel.
const std::vector<SkinRect> kBossKey = {{344, 0, 355, 11}, {239, 73, 299, 94}};
const std::vector<SkinRect> kSettings = {{315, 12, 325, 22}, {140, 165, 210, 189}, {220, 165, 290, 189}};

// ButtonAt returns the first rectangle in list order that contains the point, so an earlier button
// wins an overlap, and an inverted rectangle contains no point.
TEST(SkinMouseRules, ButtonsAreTestedInTheWindowsOrder) {
    EXPECT_EQ(ButtonAt(kMain, 1040, 110), 0) << "close wins the overlap";
    EXPECT_EQ(ButtonAt(kMain, 1020, 90), 1);
    EXPECT_EQ(ButtonAt(kMain, 1068, 134), 0) << "the last pixel inside";
    EXPECT_EQ(ButtonAt(kMain, 1069, 134), kNoButton) << "right and bottom are outside";
    EXPECT_EQ(ButtonAt(kMain, -1, -1), kNoButton) << "the spare rectangle holds nothing";
    EXPECT_EQ(ButtonAt(kMain, -2, -2), kNoButton);
}

// Exclusive sets only the bit of the button under the point and invalidates every bit that
// changed. For example, link to link goes from 0x20 for index 5 to 0x08 for index 3, invalidating
// 0x28. On the background, every bit of the list is invalidated even when none was set.
// Independent only adds the new bit on a button, so close stays lit over OK, and on the background
// it clears and invalidates all bits.
TEST(SkinMouseRules, HoverUnderEachPolicy) {
    const struct {
        const char* what;
        const std::vector<SkinRect>* buttons;
        HoverPolicy policy;
        HoverFlags current;
        int x, y;
        HoverFlags hover, invalidate;
        int over;
    } cases[] = {
        {"onto close", &kMain, HoverPolicy::Exclusive, 0, 1050, 120, 0x01, 0x01, 0},
        {"overlap is close", &kMain, HoverPolicy::Exclusive, 0, 1040, 110, 0x01, 0x01, 0},
        {"staying on close", &kMain, HoverPolicy::Exclusive, 0x01, 1051, 121, 0x01, 0, 0},
        {"close to minimize clears close", &kMain, HoverPolicy::Exclusive, 0x01, 1020, 90, 0x02, 0x03, 1},
        {"onto the forum link", &kMain, HoverPolicy::Exclusive, 0, 450, 130, 0x20, 0x20, 5},
        {"link to link", &kMain, HoverPolicy::Exclusive, 0x20, 600, 130, 0x08, 0x28, 3},
        {"background clears all", &kMain, HoverPolicy::Exclusive, 0x08, 10, 10, 0, kAllMain, kNoButton},
        {"background redraws every move", &kMain, HoverPolicy::Exclusive, 0, 11, 10, 0, kAllMain, kNoButton},
        {"boss key: OK clears close", &kBossKey, HoverPolicy::Exclusive, 0x01, 240, 80, 0x02, 0x03, 1},
        {"boss key: close clears OK", &kBossKey, HoverPolicy::Exclusive, 0x02, 350, 5, 0x01, 0x03, 0},
        {"boss key: background", &kBossKey, HoverPolicy::Exclusive, 0x02, 100, 100, 0, 0x03, kNoButton},
        {"settings: close to OK keeps close", &kSettings, HoverPolicy::Independent, 0x01, 150, 170, 0x03, 0x02, 1},
        {"settings: OK again", &kSettings, HoverPolicy::Independent, 0x03, 151, 170, 0x03, 0, 1},
        {"settings: onto Cancel", &kSettings, HoverPolicy::Independent, 0, 289, 188, 0x04, 0x04, 2},
        {"settings: background", &kSettings, HoverPolicy::Independent, 0x05, 100, 100, 0, 0x07, kNoButton},
    };
    for (const auto& c : cases) {
        HoverChange change = HoverAt(*c.buttons, c.policy, c.current, c.x, c.y);
        EXPECT_EQ(change.hover, c.hover) << c.what;
        EXPECT_EQ(change.invalidate, c.invalidate) << c.what;
        EXPECT_EQ(change.over, c.over) << c.what;
        // Redraw is true exactly when some bit must be invalidated.
        EXPECT_EQ(change.Redraw(), c.invalidate != 0) << c.what;
    }
}

// Leaving OK for the background must invalidate OK's bit, otherwise OK would keep its hovered
// look.
TEST(SkinMouseRules, FromButtonToBackgroundGivesTheNormalLookBack) {
    HoverChange onto = HoverAt(kBossKey, HoverPolicy::Exclusive, 0, 240, 80);
    HoverChange off = HoverAt(kBossKey, HoverPolicy::Exclusive, onto.hover, 5, 150);
    EXPECT_EQ(off.hover, 0u);
    EXPECT_TRUE(off.invalidate & HoverBit(1));
}

// ReleasedOn returns the button under the point. A button whose bit is set in the needs mask acts
// only if its own hover bit is set, and another button's bit never stands in for it.
TEST(SkinMouseRules, ReleasesActOnTheButtonUnderThePoint) {
    // Boss key: close needs its hover flag, OK does not.
    const HoverFlags needs = HoverBit(0);
    const struct {
        const char* what;
        HoverFlags hover;
        int x, y;
        int button;
    } cases[] = {
        {"close hovered", 0x01, 350, 5, 0},
        {"close without hover", 0, 350, 5, kNoButton},
        {"OK hovered", 0x02, 240, 80, 1},
        {"OK pressed elsewhere, never hovered", 0, 240, 80, 1},
        {"close's flag does not carry to OK", 0x01, 240, 80, 1},
        {"background", 0x03, 100, 100, kNoButton},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReleasedOn(kBossKey, c.hover, needs, c.x, c.y), c.button) << c.what;
    }
    EXPECT_EQ(ReleasedOn(kMain, kAllMain, kAllMain, 1040, 110), 0) << "the overlap is close";
    EXPECT_EQ(ReleasedOn(kMain, 0x02, kAllMain, 1040, 110), kNoButton) << "minimize's flag does not make it close";
}

// Without a drag area, any press off every target drags, and right edges are outside, as 1069
// shows. With a drag area the press must also fall inside it, and a target inside the drag area
// still stops the drag.
TEST(SkinMouseRules, PressesOnTheBackgroundDrag) {
    const SkinRect titleBar = {0, 0, 340, 30};
    std::vector<SkinRect> settingsTargets = kSettings;
    // The added target is a selection mark in the body, so a press on it never drags.
    settingsTargets.push_back({42, 67, 54, 79});
    const struct {
        const char* what;
        const std::vector<SkinRect>* targets;
        const SkinRect* dragArea;
        int x, y;
        bool drags;
    } cases[] = {
        {"main window background", &kMain, nullptr, 10, 10, true},
        {"main window button", &kMain, nullptr, 1040, 110, false},
        {"main window, just right of close", &kMain, nullptr, 1069, 120, true},
        {"boss-key background", &kBossKey, nullptr, 0, 168, true},
        {"boss-key OK", &kBossKey, nullptr, 298, 93, false},
        {"settings title bar", &settingsTargets, &titleBar, 100, 10, true},
        {"settings close in the title bar", &settingsTargets, &titleBar, 320, 15, false},
        {"settings body", &settingsTargets, &titleBar, 100, 100, false},
        {"settings mark", &settingsTargets, &titleBar, 45, 70, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PressDrags(*c.targets, c.dragArea, c.x, c.y), c.drags) << c.what;
    }
}

} // namespace
