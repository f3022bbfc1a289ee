/*
 * Turns a mouse release and the entry control's value into the boss-key window's decisions,
 * without any window calls.
 */
#include "ui/BosskeyRules.h"

#include "ui/HotKeyRules.h"

BosskeyRelease BosskeyReleaseAt(HoverFlags hover, int x, int y) {
    // Only close's bit is passed as requiring hover, so OK acts on any release over it.
    switch (ReleasedOn(kBosskeyButtons, hover, HoverBit(kBosskeyClose), x, y)) {
    case kBosskeyClose:
        return BosskeyRelease::Cancel;
    case kBosskeyOk:
        return BosskeyRelease::Ok;
    default:
        return BosskeyRelease::None;
    }
}

BossKeyChoice ChoiceFromControl(unsigned controlValue, long currentHotKey) {
    BossKeyChoice choice;
    choice.packed = PackHotKey(controlValue);
    // Compared in the stored packed form, so an unchanged key reports no change.
    choice.changed = choice.packed != currentHotKey;
    return choice;
}
