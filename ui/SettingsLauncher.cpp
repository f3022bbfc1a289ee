#include "ui/SettingsLauncher.h"

#include "ui/Bosskey.h"
#include "ui/MainWindowState.h"
#include "ui/Message.h"

namespace {

// The dialog running modally, on the user-interface thread only.
CDialog* openDialog = nullptr;

// Marks a dialog as the open one for its modal run.
class OpenSlot {
public:
    explicit OpenSlot(CDialog& dialog) { openDialog = &dialog; }
    ~OpenSlot() { openDialog = nullptr; }
    OpenSlot(const OpenSlot&) = delete;
    OpenSlot& operator=(const OpenSlot&) = delete;
};

} // namespace

HWND OpenModalSettingsWindow() {
    return openDialog ? openDialog->GetSafeHwnd() : nullptr;
}

bool SettingsWindowOpen() { return openDialog != nullptr; }

bool ActivateModalSettingsWindow() {
    HWND open = OpenModalSettingsWindow();
    if (!open) return false;
    ShowWindow(open, SW_SHOW);
    SetForegroundWindow(open);
    return true;
}

void OpenSettingsWindow(HWND) {
    // The settings window has no owner; it edits the published main window's state.
    if (openDialog) {
        ActivateModalSettingsWindow();
        return;
    }
    IMainWindow* main = TheMainWindow();
    if (!main) return;
    CMessage dialog(*main);
    OpenSlot slot(dialog);
    dialog.DoModal();
}

void OpenBossKeyWindow(HWND parent) {
    if (openDialog) {
        ActivateModalSettingsWindow();
        return;
    }
    IMainWindow* main = TheMainWindow();
    if (!main) return;
    CBosskey dialog(*main);
    OpenSlot slot(dialog);
    dialog.DoModal(parent);
}
