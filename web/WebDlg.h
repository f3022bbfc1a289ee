#pragma once
// The portal pop-up: a modeless dialog over the main window's browser area that carries the
// game's portal page and serves it through window.external. It is made hidden and shows itself
// once its page has loaded, and only over a visible, not minimised main window.
#include <windows.h>
#include <exdisp.h>

#include <string>

#include "framework/ComPtr.h"
#include "framework/Dialog.h"
#include "web/PortalPageCalls.h"
#include "web/WebBrowser.h"

class CWebCtrlInterFace;

class CWebDlg : public CDialog, public CPortalPageCalls, private IBrowserEvents {
public:
    // Makes the pop-up hidden, from template 117, owned by the main window parent, and starts
    // loading the portal page for the main window's ids. Null when it cannot be made; such a
    // pop-up is gone and never becomes the process's portal window. The object deletes itself when
    // its window is destroyed.
    static CWebDlg* Open(HWND parent);
    // The same for a given run-mode word (Open takes the application's).
    static CWebDlg* Open(HWND parent, const std::wstring& runModeWord);

    // Destroys the window, and with it the object.
    void Close();
    // Loads the current page again.
    void Refresh();

    // The portal address it was made for.
    const std::wstring& PageAddress() const { return pageAddress_; }

    BOOL PreTranslateMessage(MSG* message) override;

    // How addresses reach the user's own browser; tests put a recorder here. Null restores the shell.
    using ShellOpener = bool (*)(const std::wstring& url);
    static void SetShellOpener(ShellOpener opener);

protected:
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
    void PostNcDestroy() override;
    std::wstring CurrentAddress() const override;

private:
    explicit CWebDlg(std::wstring runModeWord);
    ~CWebDlg() override;

    // IBrowserEvents
    void OnBeforeNavigate2(IDispatch* frame, const std::wstring& url, bool& cancel) override;
    void OnDocumentComplete(IDispatch* frame, const std::wstring& url) override;
    void OnNewWindow3(const std::wstring& url, const std::wstring& referrer, DWORD flags, bool& cancel) override;

    // Shows the pop-up once its page has loaded, or waits for the main window to be seen.
    void ShowWhenLoaded();
    void TearDown();

    std::wstring runModeWord_;
    std::wstring pageAddress_;
    CWebBrowser browserWindow_;
    CWebCtrlInterFace* host_ = nullptr; // one reference, ours, until the window goes
    ComPtr<IWebBrowser2> browser_;
    bool waitingForMain_ = false;
    bool ownedByWindow_ = false;
};

// The portal pop-up of this process, or null while there is none.
CWebDlg* ThePortalWindow();
