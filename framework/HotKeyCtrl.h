#pragma once
// The system's hot-key entry control ("msctls_hotkey32") driven by a CWnd object: the user presses a
// key combination and the control shows and holds it.
#include <windows.h>

#include <string>

#include "framework/Wnd.h"

class CHotKeyCtrl : public CWnd {
public:
    // A child control with the given style (WS_CHILD is added) and identifier.
    bool Create(DWORD style, const RECT& rect, HWND parent, UINT id);

    // HKM_SETHOTKEY: the virtual-key code and the HOTKEYF_* modifier flags.
    void SetHotKey(WORD virtualKey, WORD modifiers);
    // HKM_GETHOTKEY: low byte the virtual-key code, high byte the modifier flags.
    WORD GetHotKey() const;
    // The control's key as its own text: "Ctrl + Alt + Q"; empty when nothing is set.
    std::wstring GetHotKeyName() const;
    // The keyboard layout's name of a key; extended keys (the arrows, Insert, ...) named as such.
    static std::wstring GetKeyName(UINT virtualKey, bool extended);

    void SetFont(HFONT font, bool redraw = true);
};
