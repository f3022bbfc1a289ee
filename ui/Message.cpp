/*
 * Runs the settings dialog: its marks start from the main window's stored closeType and autoStart,
 * hover and clicks are hit-tested against the rule tables, and only the rectangles that change are
 * repainted. Only OK writes the chosen marks back into the shared state.
 */
#include "ui/Message.h"

#include "ui/BufferedPaint.h"
#include "ui/SkinMouse.h"

BOOL CMessage::OnInitDialog() {
    CDialog::OnInitDialog();
    // The skin is loaded here and released on WM_DESTROY, so its images last as long as the
    // window.
    skin_.Load();
    const MainWindowState& state = main_.State();
    marks_ = InitialMarks(state.closeType, state.autoStart);
    // The template is an empty pop-up, so the dialog gives itself its 340 x 200 size here and
    // keeps the template's position.
    SetWindowPos(m_hWnd, nullptr, 0, 0, kMessageWidth, kMessageHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

void CMessage::OnOK() {
    SettingsChoice choice = ChoiceOf(marks_);
    MainWindowState& state = main_.State();
    state.closeType = choice.closeType;
    state.autoStart = choice.autoStart;
    CDialog::OnOK();
}

LRESULT CMessage::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_ERASEBKGND:
        return 1; // the paint covers the whole window
    case WM_PAINT: {
        CBufferedPaint paint(m_hWnd, kMessageWidth, kMessageHeight);
        skin_.Paint(paint.Canvas(), hover_, marks_);
        return 0;
    }
    case WM_MOUSEMOVE: {
        POINT point = MousePoint(lparam);
        OnMouseMove(point.x, point.y);
        return 0;
    }
    case WM_LBUTTONDOWN: {
        POINT point = MousePoint(lparam);
        // A press does nothing else; the buttons and marks act on release.
        if (SettingsPressDrags(point.x, point.y)) DragWindow(m_hWnd);
        return 0;
    }
    case WM_LBUTTONUP: {
        POINT point = MousePoint(lparam);
        OnLButtonUp(point.x, point.y);
        return 0;
    }
    case WM_DESTROY:
        skin_.Release();
        break;
    default:
        break;
    }
    return CDialog::WindowProc(message, wparam, lparam);
}

void CMessage::OnMouseMove(int x, int y) {
    // Only the button rectangles named in change.invalidate are redrawn, not the whole dialog.
    HoverChange change = HoverAt(kSettingsButtons, HoverPolicy::Independent, hover_, x, y);
    hover_ = change.hover;
    InvalidateButtons(m_hWnd, kSettingsButtons, change.invalidate);
}

void CMessage::OnLButtonUp(int x, int y) {
    switch (SettingsReleaseAt(hover_, x, y)) {
    case SettingsRelease::Cancel:
        OnCancel();
        break;
    case SettingsRelease::Ok:
        OnOK();
        break;
    case SettingsRelease::ClickExit:
        ClickMark(SettingsMark::Exit);
        break;
    case SettingsRelease::ClickTray:
        ClickMark(SettingsMark::Tray);
        break;
    case SettingsRelease::ClickAutoStart:
        ClickMark(SettingsMark::AutoStart);
        break;
    case SettingsRelease::None:
        break;
    }
}

void CMessage::ClickMark(SettingsMark mark) {
    // All three mark rectangles are invalidated, since an Exit or Tray click changes two marks at
    // once.
    marks_ = ::ClickMark(marks_, mark);
    InvalidateMarks();
}

void CMessage::InvalidateMarks() {
    for (const SkinRect& mark : kSettingsMarks) {
        RECT area = {mark.left, mark.top, mark.right, mark.bottom};
        InvalidateRect(m_hWnd, &area, FALSE);
    }
}
