/*
 * Starts dialogs through the system's dialog functions, with StartProc as the dialog procedure and
 * the object's address as the creation parameter. At WM_INITDIALOG StartProc hands the window to
 * the object, and WindowProc gets the messages from then on. modal_ is set before each creation
 * and decides whether ending means EndDialog or DestroyWindow. initFailed_ carries OnInitDialog's
 * -1 back to Create.
 */
#include "framework/Dialog.h"

// The dialog procedure the system calls: it hands the window over to the object at WM_INITDIALOG
// and answers FALSE (not handled) for everything else, so the system's dialog handling applies.
INT_PTR CALLBACK CDialog::StartProc(HWND window, UINT message, WPARAM, LPARAM lparam) {
    if (message != WM_INITDIALOG) return FALSE;
    auto* self = reinterpret_cast<CDialog*>(lparam);
    // With no object, or a takeover that fails, the window stays on this procedure, which answers
    // FALSE to every message.
    if (!self || !self->SubclassWindow(window)) return FALSE;
    BOOL result = self->OnInitDialog();
    // -1 ends a modal dialog with -1, which DoModal then returns, and destroys a modeless one. The
    // flag lets Create see the failure after the system call returns.
    if (result == -1) {
        self->initFailed_ = true;
        if (self->modal_) {
            ::EndDialog(window, -1);
        } else {
            ::DestroyWindow(window);
        }
        return FALSE;
    }
    return result;
}

bool CDialog::Create(UINT templateId, HWND parent) {
    // One window per object: creating again while a window exists fails.
    if (m_hWnd) return false;
    modal_ = false;
    initFailed_ = false;
    HWND window = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId), parent, StartProc,
                                     reinterpret_cast<LPARAM>(this));
    // Success needs a window, no failure from OnInitDialog, and this object holding that very
    // window.
    return window != nullptr && !initFailed_ && m_hWnd == window;
}

bool CDialog::CreateIndirect(const DLGTEMPLATE* dialogTemplate, HWND parent) {
    if (m_hWnd || !dialogTemplate) return false;
    modal_ = false;
    initFailed_ = false;
    HWND window = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), dialogTemplate, parent, StartProc,
                                             reinterpret_cast<LPARAM>(this));
    return window != nullptr && !initFailed_ && m_hWnd == window;
}

INT_PTR CDialog::DoModal(UINT templateId, HWND parent) {
    if (m_hWnd) return -1;
    modal_ = true;
    initFailed_ = false;
    return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId), parent, StartProc,
                           reinterpret_cast<LPARAM>(this));
}

INT_PTR CDialog::DoModalIndirect(const DLGTEMPLATE* dialogTemplate, HWND parent) {
    if (m_hWnd || !dialogTemplate) return -1;
    modal_ = true;
    initFailed_ = false;
    return DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialogTemplate, parent, StartProc,
                                   reinterpret_cast<LPARAM>(this));
}

void CDialog::EndDialog(INT_PTR result) {
    if (!m_hWnd) return;
    if (modal_) {
        ::EndDialog(m_hWnd, result);
    } else {
        ::DestroyWindow(m_hWnd);
    }
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
    // Buttons, Enter and Escape send BN_CLICKED; menus and the close box send notification 0 too.
    if (message == WM_COMMAND && modal_ && HIWORD(wparam) == BN_CLICKED) {
        // Only a modal dialog's IDOK and IDCANCEL are diverted here. Other commands, and every
        // command of a modeless dialog, reach Default.
        switch (LOWORD(wparam)) {
        case IDOK:
            OnOK();
            return 0;
        case IDCANCEL:
            OnCancel();
            return 0;
        default:
            break;
        }
    }
    return Default(message, wparam, lparam);
}
