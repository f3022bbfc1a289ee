#include "web/WebDlg.h"

namespace {

CWebDlg* portalWindow = nullptr;

} // namespace

CWebDlg* ThePortalWindow() { return portalWindow; }

CWebDlg* CWebDlg::Open(HWND parent) {
    auto* dialog = new CWebDlg;
    if (!dialog->Create(117, parent)) {
        // Until Open returns the object is ours: a window destroyed during creation left it alone.
        delete dialog;
        return nullptr;
    }
    dialog->ownedByWindow_ = true;
    return dialog;
}

void CWebDlg::Close() { DestroyWindow(); }

void CWebDlg::Refresh() {}

BOOL CWebDlg::OnInitDialog() {
    portalWindow = this;
    return TRUE;
}

LRESULT CWebDlg::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
    return Default(message, wparam, lparam);
}

void CWebDlg::PostNcDestroy() {
    if (portalWindow == this) portalWindow = nullptr;
    if (ownedByWindow_) delete this;
}
