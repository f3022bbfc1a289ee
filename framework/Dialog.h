#pragma once
// A dialog made from a dialog template, driven by a CWnd object: its messages reach WindowProc, and
// what WindowProc leaves to Default goes to the system's dialog handling (default buttons, Tab,
// WM_INITDIALOG focus rules).
#include <windows.h>

#include "framework/Wnd.h"

class CDialog : public CWnd {
public:
    // A modeless dialog from template templateId of this executable, owned by parent. False when the
    // template is missing or OnInitDialog reported failure (the window is then gone).
    bool Create(UINT templateId, HWND parent);
    // The same from a template in memory (tests build their own).
    bool CreateIndirect(const DLGTEMPLATE* dialogTemplate, HWND parent);

    // A modal dialog: runs its own message loop until EndDialog; returns EndDialog's result, or -1
    // when the dialog could not be made.
    INT_PTR DoModal(UINT templateId, HWND parent);
    INT_PTR DoModalIndirect(const DLGTEMPLATE* dialogTemplate, HWND parent);
    // Ends a modal dialog with result; a modeless dialog is destroyed instead.
    void EndDialog(INT_PTR result);

protected:
    // Called once the window exists and is driven by this object. TRUE gives the focus to the first
    // control that takes it; FALSE leaves the focus where OnInitDialog put it. Returning -1 fails the
    // creation (the window is destroyed).
    virtual BOOL OnInitDialog() { return TRUE; }
    // A modal dialog's OK and Cancel (the IDOK and IDCANCEL commands: Enter, Escape, the close box)
    // end it with IDOK and IDCANCEL. A modeless dialog leaves those commands to the system's dialog
    // handling, which does nothing with them: it is never destroyed by a stray Escape.
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }

    // Routes IDOK and IDCANCEL of a modal dialog to OnOK and OnCancel; everything else goes to Default.
    // Windows derived from CDialog pass what they do not handle here.
    LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

private:
    static INT_PTR CALLBACK StartProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    bool modal_ = false;
    bool initFailed_ = false;
};
