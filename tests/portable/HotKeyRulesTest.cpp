#include <gtest/gtest.h>

#include "ui/HotKeyRules.h"

namespace {

TEST(HotKeyRules, PackedValuesAndWhatIsRegistered) {
    struct Case {
        const char* what;
        unsigned control; // HKM_GETHOTKEY
        long packed;
        unsigned virtualKey;
        unsigned modifiers;
    };
    const Case cases[] = {
        {"F10 alone", 0x0079, 121, 0x79, 0},
        {"Ctrl+Alt+Q: flags 6, MOD_CONTROL|MOD_ALT", 0x0651, 6 * 65536 + 'Q', 'Q', 2 | 1},
        {"Shift+F2", 0x0171, 65536 + 0x71, 0x71, 4},
        {"all three", 0x0741, 7 * 65536 + 'A', 'A', 7},
        {"the extended-key flag is dropped", 0x0825, 8 * 65536 + 0x25, 0x25, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PackHotKey(c.control), c.packed);
        EXPECT_EQ(ControlValueOf(c.packed), c.control);
        HotKeyParts parts = RegistrationOf(c.packed);
        EXPECT_EQ(parts.virtualKey, c.virtualKey);
        EXPECT_EQ(parts.modifiers, c.modifiers);
    }
}

TEST(HotKeyRules, TheInstallersValueAndOutOfRangeBytes) {
    // "128" as the installer writes it is virtual key 0x80 without modifiers.
    EXPECT_EQ(RegistrationOf(128).virtualKey, 0x80u);
    EXPECT_EQ(RegistrationOf(128).modifiers, 0u);
    // Only the lowest byte of the key and of the flags reach the control.
    EXPECT_EQ(ControlValueOf(0x01FF01FF), 0xFFFFu);
}

} // namespace
