#pragma once
// The settings window: what the close button does (exit or hide to the tray) and whether the client
// starts with the system. A skinned modal dialog without owner; OK writes the two choices into the
// main window's state, which saves them when the client exits.
#include <windows.h>

#include "framework/Dialog.h"
#include "ui/MainWindowState.h"
#include "ui/MessageRules.h"
#include "ui/MessageSkin.h"

// The dialog template of the skinned dialogs: an empty borderless pop-up they size themselves.
inline constexpr UINT kSkinnedDialogTemplate = 126;

class CMessage : public CDialog {
public:
    explicit CMessage(IMainWindow& main) : main_(main) {}

    // Runs the window modally until OK, Cancel or close.
    INT_PTR DoModal() { return CDialog::DoModal(kSkinnedDialogTemplate, nullptr); }

    const SettingsMarks& Marks() const { return marks_; }
    HoverFlags Hover() const { return hover_; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

private:
    void OnMouseMove(int x, int y);
    void OnLButtonUp(int x, int y);
    void ClickMark(SettingsMark mark);
    void InvalidateMarks();

    IMainWindow& main_;
    CMessageSkin skin_;
    SettingsMarks marks_;
    HoverFlags hover_ = 0;
};
