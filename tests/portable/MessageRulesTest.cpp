/*
 * Checks the settings dialog's rules: the marks shown for a stored close type and auto-start
 * value, the choice OK stores from those marks, how clicks change the marks, what a button release
 * does, where a press drags, and the frame image slices. Marks are three flags: exit, tray and
 * auto-start. In every case shown, exactly one of the first two is set.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "ui/MessageRules.h"

namespace {

// Prints marks as "{exit, tray, auto}" so a failing comparison shows them.
std::ostream& operator<<(std::ostream& out, const SettingsMarks& m) {
    return out << "{exit " << m.exitMark << ", tray " << m.trayMark << ", auto " << m.autoStartMark << "}";
}

TEST(MessageRules, TheMarksOfEachStoredState) {
    const struct {
        const char* what;
        int closeType, autoStart;
        SettingsMarks marks;
        SettingsChoice okStores; // OK pressed without a click
    } cases[] = {
        {"nothing stored: tray and auto-start marked", 0, 0, {0, 1, 1}, {1, 1}},
        {"nothing stored, auto-start ignored", 0, 5, {0, 1, 1}, {1, 1}},
        {"hide to the tray, auto-start", 1, 1, {0, 1, 1}, {1, 1}},
        {"hide to the tray, no auto-start", 1, 0, {0, 1, 0}, {1, 0}},
        {"exit, no auto-start", 2, 0, {1, 0, 0}, {2, 0}},
        {"exit, auto-start any nonzero", 2, 7, {1, 0, 1}, {2, 1}},
        {"unreadable settings (-1) count as stored", -1, -1, {0, 1, 1}, {1, 1}},
        {"an unknown close type shows the tray choice", 3, 0, {0, 1, 0}, {1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsMarks marks = InitialMarks(c.closeType, c.autoStart);
        EXPECT_EQ(marks, c.marks);
        EXPECT_EQ(ChoiceOf(marks), c.okStores);
    }
}

TEST(MessageRules, CloseChoicesFlipTogetherAndAutoStartToggles) {
    const SettingsMarks exitSelected{1, 0, 0};
    const SettingsMarks traySelected{0, 1, 0};
    // Clicking either close mark flips the choice, the selected one included.
    EXPECT_EQ(ClickMark(exitSelected, SettingsMark::Exit), traySelected);
    EXPECT_EQ(ClickMark(exitSelected, SettingsMark::Tray), traySelected);
    EXPECT_EQ(ClickMark(traySelected, SettingsMark::Exit), exitSelected);
    EXPECT_EQ(ClickMark(traySelected, SettingsMark::Tray), exitSelected);
    SettingsMarks toggled = ClickMark(exitSelected, SettingsMark::AutoStart);
    EXPECT_EQ(toggled, (SettingsMarks{1, 0, 1}));
    EXPECT_EQ(ClickMark(toggled, SettingsMark::AutoStart), exitSelected);
    // From nothing stored, a click on tray flips the choice to exit while auto-start stays marked,
    // so OK stores {2, 1}.
    EXPECT_EQ(ChoiceOf(ClickMark(InitialMarks(0, 0), SettingsMark::Tray)), (SettingsChoice{2, 1}));
}

TEST(MessageRules, WhatAReleaseDoes) {
    constexpr HoverFlags kClose = HoverBit(kSettingsClose);
    constexpr HoverFlags kOk = HoverBit(kSettingsOk);
    constexpr HoverFlags kCancel = HoverBit(kSettingsCancel);
    const struct {
        const char* what;
        HoverFlags hover;
        int x, y;
        SettingsRelease action;
    } cases[] = {
        {"close while hovered", kClose, 320, 15, SettingsRelease::Cancel},
        {"close without hover does nothing", 0, 320, 15, SettingsRelease::None},
        {"Cancel while hovered", kCancel, 220, 165, SettingsRelease::Cancel},
        {"Cancel's last pixel", kCancel, 289, 188, SettingsRelease::Cancel},
        {"Cancel without hover", kOk, 250, 170, SettingsRelease::None},
        {"OK whatever its flag", 0, 140, 165, SettingsRelease::Ok},
        {"OK with others hovered", kClose | kCancel, 209, 188, SettingsRelease::Ok},
        {"beside OK", kOk, 210, 170, SettingsRelease::None},
        {"mark: exit", 0, 42, 67, SettingsRelease::ClickExit},
        {"mark: tray", 0, 53, 98, SettingsRelease::ClickTray},
        {"mark: auto-start", 0, 48, 140, SettingsRelease::ClickAutoStart},
        {"the text beside a mark is no mark", 0, 70, 70, SettingsRelease::None},
        {"background", kOk | kClose | kCancel, 5, 5, SettingsRelease::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SettingsReleaseAt(c.hover, c.x, c.y), c.action) << c.what;
    }
}

TEST(MessageRules, OnlyTheTitleBarDrags) {
    // The title bar spans x 0 to 339 and y 0 to 29, less the close button.
    EXPECT_TRUE(SettingsPressDrags(0, 0));
    EXPECT_TRUE(SettingsPressDrags(339, 29));
    EXPECT_FALSE(SettingsPressDrags(320, 15)) << "the close button";
    EXPECT_FALSE(SettingsPressDrags(100, 30)) << "below the title bar";
    EXPECT_FALSE(SettingsPressDrags(150, 170)) << "OK";
    EXPECT_FALSE(SettingsPressDrags(45, 70)) << "a mark";
}

TEST(MessageRules, FrameSlicesReadInsideTheFrameImage) {
    const SkinRect image{0, 0, 340, 188};
    // Every source rectangle must lie inside the 340 by 188 frame image, and each slice must be at
    // least one pixel wide at both ends.
    for (const ImageSlice& slice : FrameSlices(kMessageWidth, kMessageHeight)) {
        EXPECT_GE(slice.source.left, image.left);
        EXPECT_GE(slice.source.top, image.top);
        EXPECT_LE(slice.source.right, image.right);
        EXPECT_LE(slice.source.bottom, image.bottom);
        EXPECT_GT(slice.source.Width(), 0);
        EXPECT_GT(slice.destination.Width(), 0);
    }
    auto slices = FrameSlices(kMessageWidth, kMessageHeight);
    // The two halves of the title bar meet and span the window.
    EXPECT_EQ(slices[0].destination, (SkinRect{0, 0, 150, 33}));
    EXPECT_EQ(slices[1].destination, (SkinRect{150, 0, 340, 33}));
    EXPECT_EQ(slices[3].destination.right, kMessageWidth);
    EXPECT_EQ(slices[4].destination, (SkinRect{2, 198, 340, 200}));
}

} // namespace
