/*
 * Implements the settings window's rules on plain values: marks start from the stored settings,
 * change by clicks and turn back into closeType and autoStart on OK, while press and release
 * positions are classified against the button, mark and title-bar rectangles.
 */
#include "ui/MessageRules.h"

#include <iterator>

SettingsMarks InitialMarks(int closeType, int autoStart) {
    SettingsMarks marks;
    // Only closeType 2 marks Exit; closeType 0 with autoStart 0 gives Exit 0, Tray 1 and AutoStart
    // 1.
    marks.exitMark = closeType == 2 ? 1 : 0;
    marks.trayMark = 1 - marks.exitMark;
    marks.autoStartMark = closeType == 0 || autoStart != 0 ? 1 : 0;
    return marks;
}

SettingsMarks ClickMark(SettingsMarks marks, SettingsMark mark) {
    switch (mark) {
    case SettingsMark::Exit:
        marks.exitMark = 1 - marks.exitMark;
        marks.trayMark = 1 - marks.exitMark;
        break;
    case SettingsMark::Tray:
        marks.trayMark = 1 - marks.trayMark;
        marks.exitMark = 1 - marks.trayMark;
        break;
    case SettingsMark::AutoStart:
        marks.autoStartMark = 1 - marks.autoStartMark;
        break;
    }
    return marks;
}

SettingsChoice ChoiceOf(const SettingsMarks& marks) {
    // A marked Tray stores 1, otherwise 2, so closeType is never 0 after OK.
    return SettingsChoice{marks.trayMark == 1 ? 1 : 2, marks.autoStartMark == 1 ? 1 : 0};
}

SettingsRelease SettingsReleaseAt(HoverFlags hover, int x, int y) {
    constexpr HoverFlags kNeedHover = HoverBit(kSettingsClose) | HoverBit(kSettingsCancel);
    switch (ReleasedOn(kSettingsButtons, hover, kNeedHover, x, y)) {
    case kSettingsClose:
    case kSettingsCancel:
        return SettingsRelease::Cancel;
    case kSettingsOk:
        return SettingsRelease::Ok;
    default:
        break;
    }
    // Reached only when no button took the release; the mark indexes 0, 1 and 2 follow
    // kSettingsMarks' order Exit, Tray, AutoStart.
    switch (ButtonAt(kSettingsMarks, x, y)) {
    case 0:
        return SettingsRelease::ClickExit;
    case 1:
        return SettingsRelease::ClickTray;
    case 2:
        return SettingsRelease::ClickAutoStart;
    default:
        return SettingsRelease::None;
    }
}

bool SettingsPressDrags(int x, int y) {
    // The three buttons and three marks go into one six-rectangle array, so a press on any of them
    // does not drag.
    SkinRect targets[std::size(kSettingsButtons) + std::size(kSettingsMarks)];
    SkinRect* next = targets;
    for (const SkinRect& button : kSettingsButtons) *next++ = button;
    for (const SkinRect& mark : kSettingsMarks) *next++ = mark;
    return PressDrags(targets, &kSettingsTitleBar, x, y);
}

std::array<ImageSlice, 5> FrameSlices(int width, int height) {
    // For the 340 x 200 window the left title piece maps 150 source columns onto 150 and the right
    // one 190 onto 190, while each border stretches a thin source strip along its edge.
    return {{
        {RectAt(0, 0, width - 190, 33), RectAt(0, 0, 150, 33)},          // title bar, left
        {RectAt(width - 190, 0, 190, 33), RectAt(150, 0, 190, 33)},      // title bar, right
        {RectAt(0, 33, 2, height - 2), RectAt(0, 33, 2, 10)},            // left border
        {RectAt(width - 2, 33, 2, height - 32), RectAt(338, 33, 2, 10)}, // right border
        {RectAt(2, height - 2, width - 2, 2), RectAt(2, 186, 1, 2)},     // bottom border
    }};
}
