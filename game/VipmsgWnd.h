#pragma once
// The customer-service chat window: a small topmost window over the game window with a skinned
// header (icon, status line, signature line, close button) over the chat page. Made hidden, it
// shows itself once its page has loaded when asked to; it closes only through the game window,
// which it asks with WM_CLOSECHAT.
#include <windows.h>

#include <memory>
#include <string>

#include "framework/Wnd.h"
#include "web/IJSDispatch.h"

// Posted to the game window when the chat page reports the service offline: no message waits.
inline constexpr UINT kServiceOfflineMessage = WM_APP + 3;

class CVipmsgWnd : public CWnd, public IJSDispatch {
public:
    // Makes the window, hidden, centred over gameWindow, on chatAddress. Null when it cannot be made.
    static std::unique_ptr<CVipmsgWnd> Create(HWND gameWindow, const std::wstring& chatAddress, int showOnLoad);
    ~CVipmsgWnd() override;

protected:
    CVipmsgWnd() = default;
};
