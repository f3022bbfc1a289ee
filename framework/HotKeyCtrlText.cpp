/*
 * Modifiers 0x05 with key "Q" give shift name + " + " + alt name + " + Q"; modifiers 0x02 and an
 * empty key leave a trailing " + ".
 */
#include "framework/HotKeyCtrlText.h"

std::wstring HotKeyText(unsigned modifiers, const ModifierNames& names, const std::wstring& keyName) {
    constexpr wchar_t kSeparator[] = L" + ";
    std::wstring text;
    if (modifiers & kHotKeyControl) text += names.control + kSeparator;
    if (modifiers & kHotKeyShift) text += names.shift + kSeparator;
    if (modifiers & kHotKeyAlt) text += names.alt + kSeparator;
    return text + keyName;
}
