/*
 * Wraps the system's hot-key control. Create registers the common-control class, makes the child
 * window and hands it to this object. The key is written and read through HKM_ messages, and
 * GetHotKeyName turns the packed value into text with the keyboard layout's key names and
 * HotKeyText.
 */
#include "framework/HotKeyCtrl.h"

#include <commctrl.h>

#include <iterator>

#include "framework/HotKeyCtrlText.h"

bool CHotKeyCtrl::Create(DWORD style, const RECT& rect, HWND parent, UINT id) {
    if (m_hWnd || !parent) return false;
    // The hot-key class must be registered before CreateWindowExW can make a window of it.
    INITCOMMONCONTROLSEX classes = {sizeof(classes), ICC_HOTKEY_CLASS};
    InitCommonControlsEx(&classes);
    HWND control = CreateWindowExW(0, HOTKEY_CLASSW, L"", style | WS_CHILD, rect.left, rect.top,
                                   rect.right - rect.left, rect.bottom - rect.top, parent,
                                   reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), GetModuleHandleW(nullptr),
                                   nullptr);
    if (!control) return false;
    // A window this object cannot take over is destroyed, so no stray child is left behind.
    if (!SubclassWindow(control)) {
        ::DestroyWindow(control);
        return false;
    }
    return true;
}

void CHotKeyCtrl::SetHotKey(WORD virtualKey, WORD modifiers) {
    // Puts the key in the low byte and the modifiers in the high byte, keeping only the low byte
    // of each: key 0x51 with HOTKEYF_CONTROL|HOTKEYF_ALT (0x06) sends 0x0651.
    SendMessage(HKM_SETHOTKEY, MAKEWORD(LOBYTE(virtualKey), LOBYTE(modifiers)), 0);
}

WORD CHotKeyCtrl::GetHotKey() const {
    return m_hWnd ? LOWORD(::SendMessageW(m_hWnd, HKM_GETHOTKEY, 0, 0)) : 0;
}

std::wstring CHotKeyCtrl::GetHotKeyName() const {
    WORD value = GetHotKey();
    UINT virtualKey = LOBYTE(value);
    UINT modifiers = HIBYTE(value);
    // Modifier names are looked up by the modifier keys' own virtual-key codes, never as extended
    // keys.
    ModifierNames names{GetKeyName(VK_CONTROL, false), GetKeyName(VK_SHIFT, false), GetKeyName(VK_MENU, false)};
    // HOTKEYF_EXT in the stored modifiers is passed on so an extended key gets its extended name.
    // With no key the name is empty.
    std::wstring keyName = virtualKey ? GetKeyName(virtualKey, (modifiers & HOTKEYF_EXT) != 0) : std::wstring();
    return HotKeyText(modifiers, names, keyName);
}

std::wstring CHotKeyCtrl::GetKeyName(UINT virtualKey, bool extended) {
    // GetKeyNameTextW takes a key message's lParam: the scan code in bits 16-23, the extended-key
    // flag in bit 24.
    LONG scanCode = static_cast<LONG>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
    // A scan code of 0x10 gives 0x00100000, and 0x01100000 once the extended flag is added.
    LONG lparam = scanCode << 16;
    if (extended) lparam |= 1L << 24;
    wchar_t name[64] = {};
    int length = GetKeyNameTextW(lparam, name, static_cast<int>(std::size(name)));
    // A length of 0 or less gives an empty string.
    return std::wstring(name, length > 0 ? static_cast<size_t>(length) : 0);
}

void CHotKeyCtrl::SetFont(HFONT font, bool redraw) {
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw ? TRUE : FALSE);
}
