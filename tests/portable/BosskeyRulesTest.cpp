/*
 * Checks three parts of the boss-key settings dialog through its pure helpers: where a mouse
 * release lands, how the hot-key control's value becomes the stored key, and how a key is written
 * as text. Each test walks a table of cases and compares one call's result against the row's
 * expected value.
 */
#include <gtest/gtest.h>

#include "framework/HotKeyCtrlText.h"
#include "ui/BosskeyRules.h"

namespace {

TEST(BosskeyRules, WhatAReleaseDoes) {
    // The hover mask is built from one bit per control, so a row can claim the close button, the
    // OK button, both or neither as hovered.
    constexpr HoverFlags kClose = HoverBit(kBosskeyClose);
    constexpr HoverFlags kOk = HoverBit(kBosskeyOk);
    const struct {
        const char* what;
        HoverFlags hover;
        int x, y;
        BosskeyRelease action;
    } cases[] = {
        {"close while hovered", kClose, 350, 5, BosskeyRelease::Cancel},
        {"close without hover", kOk, 350, 5, BosskeyRelease::None},
        {"OK while hovered", kOk, 239, 73, BosskeyRelease::Ok},
        {"OK without hover", 0, 298, 93, BosskeyRelease::Ok},
        {"below OK", kOk, 260, 94, BosskeyRelease::None},
        {"background", kClose | kOk, 10, 100, BosskeyRelease::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BosskeyReleaseAt(c.hover, c.x, c.y), c.action) << c.what;
    }
}

// ChoiceFromControl returns the packed key and whether it differs from the current one. A current
// value of -1 counts as a change, and an emptied control packs to 0, which is also a change.
TEST(BosskeyRules, OkCompareTheControlsKeyWithTheStoredOne) {
    const struct {
        const char* what;
        unsigned control; // HKM_GETHOTKEY
        long current;
        long packed;
        bool changed;
    } cases[] = {
        {"F10 kept", 0x0079, 121, 121, false},
        {"Ctrl+Alt+Q over F10", 0x0651, 121, 6 * 65536 + 'Q', true},
        {"Ctrl+Alt+Q kept", 0x0651, 6 * 65536 + 'Q', 6 * 65536 + 'Q', false},
        {"the installer's 128 kept", 0x0080, 128, 128, false},
        {"a key where none was", 0x0079, -1, 121, true},
        {"an emptied control", 0x0000, 121, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BossKeyChoice choice = ChoiceFromControl(c.control, c.current);
        EXPECT_EQ(choice.packed, c.packed);
        EXPECT_EQ(choice.changed, c.changed);
    }
}

// Names are always joined in the order Ctrl, Shift, Alt with " + " before the key. The extended
// flag adds no text. An empty key still leaves the trailing " + " after a modifier, and with no
// modifiers the result is empty.
TEST(HotKeyCtrlText, ModifiersInTheOrderCtrlShiftAltThenTheKey) {
    const ModifierNames names{L"Ctrl", L"Shift", L"Alt"};
    const struct {
        unsigned modifiers;
        const wchar_t* key;
        const wchar_t* text;
    } cases[] = {
        {0, L"F10", L"F10"},
        {kHotKeyAlt | kHotKeyControl, L"Q", L"Ctrl + Alt + Q"},
        {kHotKeyAlt | kHotKeyShift | kHotKeyControl, L"A", L"Ctrl + Shift + Alt + A"},
        {kHotKeyShift | kHotKeyExtended, L"Right", L"Shift + Right"},
        {kHotKeyControl, L"", L"Ctrl + "},
        {0, L"", L""},
        {kHotKeyExtended, L"", L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HotKeyText(c.modifiers, names, c.key), c.text) << c.modifiers;
    }
}

} // namespace
