#pragma once
// The portal pop-up: a modeless dialog over the main window's browser area that carries the
// game's portal page and serves it through window.external.
#include <windows.h>

#include "framework/Dialog.h"
#include "web/IJSDispatch.h"

class CWebDlg : public CDialog, public IJSDispatch {
public:
    // Makes the pop-up hidden, from template 117, as a child of the main window parent. Null when it
    // cannot be made. The object deletes itself when its window is destroyed.
    static CWebDlg* Open(HWND parent);

    // Destroys the window, and with it the object.
    void Close();
    // Loads the current page again.
    void Refresh();

protected:
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
    void PostNcDestroy() override;

private:
    CWebDlg() = default;
    bool ownedByWindow_ = false;
};

// The portal pop-up of this process, or null while there is none.
CWebDlg* ThePortalWindow();
