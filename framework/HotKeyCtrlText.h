#pragma once
// The text a hot-key control shows for its key: the names of the pressed modifiers in the order
// Ctrl, Shift, Alt, each followed by " + ", then the key's name. Plain text rules; the names come
// from the keyboard layout (framework/HotKeyCtrl).
#include <string>

// The hot-key control's modifier flags (HOTKEYF_SHIFT, HOTKEYF_CONTROL, HOTKEYF_ALT, HOTKEYF_EXT).
constexpr unsigned kHotKeyShift = 0x01;
constexpr unsigned kHotKeyControl = 0x02;
constexpr unsigned kHotKeyAlt = 0x04;
constexpr unsigned kHotKeyExtended = 0x08;

struct ModifierNames {
    std::wstring control;
    std::wstring shift;
    std::wstring alt;
};

// Empty when neither a modifier is set nor the key has a name.
std::wstring HotKeyText(unsigned modifiers, const ModifierNames& names, const std::wstring& keyName);
