// Dialogs driven by CDialog objects, from templates built in memory.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "framework/Dialog.h"
#include "tests/win/TestSupport.h"

namespace {

// An empty dialog template: style, position and size in dialog units, no menu, no controls, no font.
std::vector<WORD> EmptyTemplate(DWORD style) {
    std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD) + 3, 0);
    DLGTEMPLATE head = {};
    head.style = style;
    head.cx = 100;
    head.cy = 60;
    std::memcpy(words.data(), &head, sizeof(head));
    return words; // menu, class and title: three empty words
}

class RecordingDialog : public CDialog {
public:
    BOOL initResult = TRUE;
    int inits = 0;
    int timers = 0;
    bool endOnTimer = false;

protected:
    BOOL OnInitDialog() override {
        ++inits;
        if (endOnTimer) SetTimer(m_hWnd, 1, 10, nullptr);
        return initResult;
    }
    LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
        if (message == WM_TIMER) {
            ++timers;
            if (endOnTimer) EndDialog(42);
            return 0;
        }
        return Default(message, wparam, lparam);
    }
};

TEST(DialogTest, AModelessDialogIsDrivenByItsObjectUntilItGoes) {
    std::vector<WORD> words = EmptyTemplate(WS_POPUP | WS_CAPTION);
    RecordingDialog dialog;
    ASSERT_TRUE(dialog.CreateIndirect(reinterpret_cast<DLGTEMPLATE*>(words.data()), nullptr));
    EXPECT_EQ(dialog.inits, 1);
    EXPECT_EQ(CWnd::FromHandle(dialog.m_hWnd), &dialog);
    // The system's dialog procedure still answers what the object leaves to it.
    EXPECT_EQ(SendMessageW(dialog.m_hWnd, WM_GETDLGCODE, 0, 0), 0);
    SendMessageW(dialog.m_hWnd, WM_TIMER, 5, 0);
    EXPECT_EQ(dialog.timers, 1);
    HWND window = dialog.m_hWnd;
    dialog.EndDialog(0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    EXPECT_FALSE(dialog.CreateIndirect(nullptr, nullptr));
}

TEST(DialogTest, AModalDialogReturnsWhatEndDialogGives) {
    std::vector<WORD> words = EmptyTemplate(WS_POPUP | WS_CAPTION | WS_VISIBLE);
    RecordingDialog dialog;
    dialog.endOnTimer = true;
    EXPECT_EQ(dialog.DoModalIndirect(reinterpret_cast<DLGTEMPLATE*>(words.data()), nullptr), 42);
    EXPECT_EQ(dialog.inits, 1);
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

TEST(DialogTest, AFailedInitialisationLeavesNoWindow) {
    std::vector<WORD> words = EmptyTemplate(WS_POPUP);
    RecordingDialog modeless;
    modeless.initResult = -1;
    EXPECT_FALSE(modeless.CreateIndirect(reinterpret_cast<DLGTEMPLATE*>(words.data()), nullptr));
    EXPECT_EQ(modeless.m_hWnd, nullptr);
    RecordingDialog modal;
    modal.initResult = -1;
    EXPECT_EQ(modal.DoModalIndirect(reinterpret_cast<DLGTEMPLATE*>(words.data()), nullptr), -1);
    // A template that is not in the executable makes no dialog.
    RecordingDialog missing;
    EXPECT_FALSE(missing.Create(65000, nullptr));
    EXPECT_EQ(missing.DoModal(65000, nullptr), -1);
}

} // namespace

namespace {

TEST(DialogTest, TheClientsOwnTemplateMakesADialog) {
    RecordingDialog portal;
    ASSERT_TRUE(portal.Create(117, nullptr));
    EXPECT_EQ(portal.inits, 1);
    EXPECT_EQ(GetWindowLongW(portal.m_hWnd, GWL_STYLE) & WS_CHILD, 0);
    portal.EndDialog(0);
}

} // namespace
