#pragma once
// The boss key's packed value: low word the virtual-key code, high word the hot-key control's
// modifier flags (HOTKEYF_SHIFT 1, HOTKEYF_CONTROL 2, HOTKEYF_ALT 4); -1 means no boss key.
#include <cstdint>

constexpr int kBossKeyId = 1224;
constexpr long kNoHotKey = -1;

struct HotKeyParts {
    unsigned virtualKey = 0;
    unsigned modifiers = 0; // RegisterHotKey's MOD_ALT 1, MOD_CONTROL 2, MOD_SHIFT 4
};

// What RegisterHotKey is given for a packed value; flags other than the three are dropped.
HotKeyParts RegistrationOf(long packed);
// The packed value of what the hot-key control holds (HKM_GETHOTKEY: low byte key, high byte flags).
long PackHotKey(unsigned controlValue);
// HKM_SETHOTKEY's word for a packed value: the lowest byte of the key and of the flags.
unsigned ControlValueOf(long packed);
