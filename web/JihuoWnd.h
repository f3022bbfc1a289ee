#pragma once
// The activation pop-up: a small topmost window inside the game window that carries the platform's
// account activation page. Made hidden, it shows itself once its page has loaded; its page closes it
// through the game window (WM_CLOSEBINDPAGE) and reports a bound account to the main state.
#include <windows.h>

#include <memory>
#include <string>

#include "framework/ComPtr.h"
#include "framework/Wnd.h"
#include "web/IJSDispatch.h"
#include "web/WebBrowser.h"

class CWebCtrlInterFace;
class IMainWindow;

inline constexpr UINT kActivationBrowserId = 131;
inline constexpr int kActivationWidth = 479;
inline constexpr int kActivationHeight = 287;

class CJihuoWnd : public CWnd, public IJSDispatch, private IBrowserEvents {
public:
    // Makes the pop-up, hidden, centred in gameWindow, on the activation page. Null when it cannot
    // be made.
    static std::unique_ptr<CJihuoWnd> Create(HWND gameWindow, IMainWindow& main);
    ~CJihuoWnd() override;

    // The activation page's address on the platform's main site.
    static std::wstring PageAddress();

    BOOL PreTranslateMessage(MSG* message) override;

    // IJSDispatch: what the activation page may ask.
    void OnApiSuccess() override;
    void OnApiClose() override;
    void OnCloseBindPage(std::wstring parameter) override;
    void OnAccountBindSuccess(std::wstring parameter) override;

    CWebBrowser& Browser() { return browser_; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

private:
    CJihuoWnd(HWND gameWindow, IMainWindow& main) : gameWindow_(gameWindow), main_(main) {}
    bool OnCreate();
    void TearDown();
    void OnDocumentComplete(IDispatch* frame, const std::wstring& url) override;
    void OnNewWindow3(const std::wstring& url, const std::wstring& referrer, DWORD flags, bool& cancel) override;

    HWND gameWindow_;
    IMainWindow& main_;
    CWebBrowser browser_;
    CWebCtrlInterFace* host_ = nullptr; // one reference, ours
};
