#pragma once
// The customer-service chat window: a small topmost window over the game window with a skinned
// header (icon, status line, signature line, close button) over the chat page. Made hidden, it
// shows itself once its page has loaded when asked to; it closes only through the game window,
// which it asks with WM_CLOSECHAT.
#include <windows.h>

#include <memory>
#include <string>

#include "framework/Wnd.h"
#include "game/ChatHeaderRules.h"
#include "game/VipmsgSkin.h"
#include "web/IJSDispatch.h"
#include "web/WebBrowser.h"

// Posted to the game window when the chat page reports the service offline: no message waits.
inline constexpr UINT kServiceOfflineMessage = WM_APP + 3;

inline constexpr UINT kChatBrowserId = 153;

class CWebCtrlInterFace;

class CVipmsgWnd : public CWnd, public IJSDispatch, private IBrowserEvents {
public:
    // Makes the window, hidden, centred over gameWindow, on chatAddress. Null when it cannot be made,
    // and for an address that is not http or https (the page gets window.external).
    static std::unique_ptr<CVipmsgWnd> Create(HWND gameWindow, const std::wstring& chatAddress, int showOnLoad);
    ~CVipmsgWnd() override;

    BOOL PreTranslateMessage(MSG* message) override;

    // IJSDispatch: what the chat page may ask.
    void OnCloseWindow() override;
    void OnDialogBoxTopInfo(std::wstring parameter) override;

    // For the tests: the header as the page set it, the close button and its look, the browser.
    const std::wstring& StatusLine() const { return header_.status; }
    const std::wstring& SignatureLine() const { return header_.signature; }
    int Online() const { return header_.online; }
    int CloseState() const { return closeState_; }
    SkinRect CloseButton() const { return closeButton_; }
    CWebBrowser& Browser() { return browser_; }
    const CVipmsgSkin& Skin() const { return skin_; }

protected:
    CVipmsgWnd() = default;
    LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

private:
    bool OnCreate();
    void TearDown();
    void OnPaint();
    void OnMouseMove(int x, int y);
    void OnLButtonDown(int x, int y);
    void OnLButtonUp(int x, int y);
    void SetCloseState(int state);
    void AskToClose();

    void OnDocumentComplete(IDispatch* frame, const std::wstring& url) override;
    void OnNewWindow3(const std::wstring& url, const std::wstring& referrer, DWORD flags, bool& cancel) override;
    void OnWindowClosing(bool childWindow, bool& cancel) override;

    HWND gameWindow_ = nullptr;
    std::wstring chatAddress_;
    int showOnLoad_ = 0;
    ChatHeader header_;
    int closeState_ = 0; // 0 normal, 1 under the mouse, 2 pressed
    SkinRect closeButton_;
    CVipmsgSkin skin_;
    CWebBrowser browser_;
    CWebCtrlInterFace* host_ = nullptr; // one reference, ours
};
