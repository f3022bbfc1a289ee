#pragma once
// The boss-key window: the user presses a new key combination into the entry control; OK registers
// it for the main window under the boss key's identifier and keeps it in the main window's state,
// which saves it when the client exits. A skinned modal dialog over the game window.
#include <windows.h>

#include <functional>

#include "framework/Dialog.h"
#include "framework/Handles.h"
#include "ui/BosskeyRules.h"
#include "ui/BosskeySkin.h"
#include "ui/HotKeyEdit.h"
#include "ui/MainWindowState.h"

class CBosskey : public CDialog {
public:
    // How the failure message is shown: MessageBoxW's parameters and result.
    using MessageBoxFunction = std::function<int(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type)>;

    explicit CBosskey(IMainWindow& main);

    // Runs the window modally over parent until OK, Cancel or close.
    INT_PTR DoModal(HWND parent);

    // Replaces the message box of a failed registration (tests answer it themselves).
    void SetMessageBox(MessageBoxFunction messageBox) { messageBox_ = std::move(messageBox); }

    CHotKeyEdit& Edit() { return edit_; }
    HoverFlags Hover() const { return hover_; }

protected:
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

private:
    void OnMouseMove(int x, int y);
    void OnLButtonUp(int x, int y);
    // OK: an unchanged key just closes; a new one replaces the registration, or, when the system
    // refuses it, is reported and the dialog stays open.
    void ApplyKey();

    IMainWindow& main_;
    CBosskeySkin skin_;
    CHotKeyEdit edit_;
    ScopedGdiObject editFont_; // "Arial", 10 points
    HoverFlags hover_ = 0;
    MessageBoxFunction messageBox_;
};
