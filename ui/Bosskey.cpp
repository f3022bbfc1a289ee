#include "ui/Bosskey.h"

#include <utility>

#include "ui/BossKeyRegistration.h"
#include "ui/BufferedPaint.h"
#include "ui/HotKeyRules.h"
#include "ui/Message.h"
#include "ui/SkinMouse.h"

namespace {

constexpr wchar_t kRegisterFailed[] = L"注册热键失败";
constexpr wchar_t kApplicationTitle[] = L"kivMorvane";

// A font of the given size in tenths of a point at the screen's resolution, as a point-size font
// chooser makes it.
HFONT CreatePointFont(int tenthsOfPoint, const wchar_t* face) {
    HDC screen = GetDC(nullptr);
    int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    LOGFONTW font = {};
    font.lfHeight = -MulDiv(tenthsOfPoint, dpi, 720);
    font.lfCharSet = DEFAULT_CHARSET;
    wcsncpy_s(font.lfFaceName, face, _TRUNCATE);
    return CreateFontIndirectW(&font);
}

} // namespace

CBosskey::CBosskey(IMainWindow& main) : main_(main), messageBox_(MessageBoxW) {}

INT_PTR CBosskey::DoModal(HWND parent) { return CDialog::DoModal(kSkinnedDialogTemplate, parent); }

BOOL CBosskey::OnInitDialog() {
    CDialog::OnInitDialog();
    skin_.Load();
    SetWindowPos(m_hWnd, nullptr, 0, 0, kBosskeyWidth, kBosskeyHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    editFont_.Reset(CreatePointFont(100, L"Arial"));
    RECT editArea = {kHotKeyEditRect.left, kHotKeyEditRect.top, kHotKeyEditRect.right, kHotKeyEditRect.bottom};
    if (edit_.Create(WS_VISIBLE | WS_TABSTOP, editArea, m_hWnd, kHotKeyEditId)) {
        edit_.SetFont(static_cast<HFONT>(editFont_.Get()));
        edit_.ShowWindow(SW_SHOW);
        SetFocus(edit_.m_hWnd);
        // The stored key, also when it could not be registered at start-up (another program holds
        // it): the user sees it and can choose another.
        unsigned value = ControlValueOf(main_.State().hotKey);
        edit_.SetHotKey(LOBYTE(value), HIBYTE(value));
    }
    return FALSE; // the focus is where it was put
}

LRESULT CBosskey::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_ERASEBKGND:
        return 1; // the paint covers the whole window
    case WM_PAINT: {
        CBufferedPaint paint(m_hWnd, kBosskeyWidth, kBosskeyHeight);
        skin_.Paint(paint.Canvas(), hover_);
        return 0;
    }
    case WM_MOUSEMOVE: {
        POINT point = MousePoint(lparam);
        OnMouseMove(point.x, point.y);
        return 0;
    }
    case WM_LBUTTONDOWN: {
        POINT point = MousePoint(lparam);
        if (PressDrags(kBosskeyButtons, nullptr, point.x, point.y)) DragWindow(m_hWnd);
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

void CBosskey::OnMouseMove(int x, int y) {
    HoverChange change = HoverAt(kBosskeyButtons, HoverPolicy::Exclusive, hover_, x, y);
    hover_ = change.hover;
    InvalidateButtons(m_hWnd, kBosskeyButtons, change.invalidate);
}

void CBosskey::OnLButtonUp(int x, int y) {
    switch (BosskeyReleaseAt(hover_, x, y)) {
    case BosskeyRelease::Cancel:
        OnCancel();
        break;
    case BosskeyRelease::Ok:
        ApplyKey();
        break;
    case BosskeyRelease::None:
        break;
    }
}

void CBosskey::ApplyKey() {
    MainWindowState& state = main_.State();
    BossKeyChoice choice = ChoiceFromControl(edit_.GetHotKey(), state.hotKey);
    if (!choice.changed) {
        OnOK();
        return;
    }
    HWND mainWindow = main_.Handle();
    UnregisterBossKey(mainWindow);
    if (!RegisterBossKey(mainWindow, choice.packed)) {
        // The old key goes back into service: a refused choice must not leave the client without
        // the boss key it still shows and saves.
        RegisterBossKey(mainWindow, state.hotKey);
        if (messageBox_) messageBox_(m_hWnd, kRegisterFailed, kApplicationTitle, MB_OK | MB_ICONWARNING);
        return;
    }
    state.hotKey = choice.packed;
    state.hotKeyName = edit_.GetHotKeyName();
    OnOK();
}
