// The game window's caption and frame: hover, tooltips and clicks on its buttons, the resizing
// frame and system commands, and the bind-button and spinner animations.
#include "game/ViduzGame.h"

#include <commctrl.h>

#include "app/Messages.h"
#include "game/CacheCleaner.h"
#include "ui/MainWindowState.h"
#include "ui/SettingsLauncher.h"
#include "ui/SkinCanvas.h"
#include "ui/SkinMouse.h"
#include "web/JihuoWnd.h"

namespace {

// Poll interval while the bind animation waits for the window to become visible.
constexpr UINT kBindVisibleCheckMs = 50;
// Step between two frames of the bind-button animation.
constexpr UINT kBindStepMs = 150;
// Step between two frames of the clear-cache spinner.
constexpr UINT kSpinnerStepMs = 80;
// Handed to StartCacheClearing with the done message.
constexpr DWORD kClearingSettleMs = 1000;

RECT ToRect(const SkinRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

} // namespace

LRESULT CViduzGame::OnSysCommand(WPARAM wparam, LPARAM lparam) {
    // The low four bits of a system command belong to the system, so they are masked off before
    // comparing.
    switch (wparam & 0xFFF0) {
    case SC_CLOSE:
        // Alt+F4 and the system menu: leave the way the exit button does, through the main window.
        AskToLeave();
        return 0;
    case SC_MINIMIZE:
        ShowWindow(SW_MINIMIZE);
        return 0;
    case SC_MAXIMIZE: {
        // The default maximize runs first; only then is the state marked maximized and the window
        // moved onto the work area. UpdateWindow repaints it at once.
        LRESULT result = Default(WM_SYSCOMMAND, wparam, lparam);
        main_.State().maximized = 1;
        MoveToWorkArea();
        UpdateWindow();
        return result;
    }
    }
    return Default(WM_SYSCOMMAND, wparam, lparam);
}

LRESULT CViduzGame::OnNcHitTest(LPARAM lparam) {
    // Signed shorts keep coordinates on monitors left of or above the primary negative.
    POINT p = {static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
    ScreenToClient(m_hWnd, &p);
    RECT client = {};
    GetClientRect(m_hWnd, &client);
    FrameHit hit = FrameHitAt(client.right, client.bottom, p.x, p.y);
    // Points off the custom frame go to the default hit test.
    if (hit != kHitNone) return hit;
    return Default(WM_NCHITTEST, 0, lparam);
}

bool CViduzGame::OnSetCursor(int hit) {
    // Any hit that has no sizing cursor gets the arrow.
    const wchar_t* cursor = IDC_ARROW;
    switch (CursorForHit(hit)) {
    case FrameCursor::SizeWE: cursor = IDC_SIZEWE; break;
    case FrameCursor::SizeNS: cursor = IDC_SIZENS; break;
    case FrameCursor::SizeNWSE: cursor = IDC_SIZENWSE; break;
    case FrameCursor::SizeNESW: cursor = IDC_SIZENESW; break;
    case FrameCursor::Arrow: break;
    }
    SetCursor(LoadCursorW(nullptr, cursor));
    return true;
}

void CViduzGame::InvalidateButton(int button) {
    RECT r = ToRect(buttons_[button]);
    InvalidateRect(m_hWnd, &r, FALSE);
}

void CViduzGame::ShowTooltip(const std::wstring& text) {
    if (!tooltip_) return;
    // The text is kept in a member, and the tooltip is given that member's buffer rather than the
    // caller's.
    tooltipText_ = text;
    TOOLINFOW tool = {};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = m_hWnd;
    tool.uId = reinterpret_cast<UINT_PTR>(m_hWnd);
    tool.lpszText = tooltipText_.data();
    ::SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    ::SendMessageW(tooltip_, TTM_UPDATE, 0, 0);
    // Empty text also pops any tip that is showing.
    if (text.empty()) ::SendMessageW(tooltip_, TTM_POP, 0, 0);
}

void CViduzGame::OnMouseMove(int x, int y) {
    if (!trackingLeave_) {
        TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, m_hWnd, 0};
        // The flag is set only when the request succeeds, so a failed request is retried on the
        // next move.
        trackingLeave_ = TrackMouseEvent(&track) != FALSE;
    }
    // The customer-service button counts once it is set up and while no message blinks on it.
    GameButtons hoverable = buttons_;
    // An empty rectangle makes ButtonAt skip the service button.
    if (!service_.IsSetUp() || service_.Pending()) hoverable[kServiceButton] = SkinRect{};
    const int over = ButtonAt(hoverable, x, y);
    const int previousHover = hover_;
    // ButtonAt's "none" becomes 0 here; over 2 gives hover_ 3.
    hover_ = over + 1;
    for (int b = 0; b < kGameButtonCount; ++b) {
        // A pressed button stays pressed while the mouse stays on it, so that its release acts.
        int state = b == over ? (states_[b] == 2 ? 2 : 1) : 0;
        // While a message is pending, the service button keeps whatever state it has instead of
        // following the mouse.
        if (b == kServiceButton && service_.Pending()) state = states_[b];
        if (state != states_[b]) {
            states_[b] = state;
            InvalidateButton(b);
        }
    }
    // Tooltips change only when the hovered button changes, not on every move.
    if (hover_ == previousHover) return;
    // The boss-key button shows the hot key's name, and the other listed buttons clear the tip;
    // any other button leaves the tip as it is.
    switch (over) {
    case kBossKeyButton:
        ShowTooltip(main_.State().hotKeyName);
        break;
    case kExitButton:
    case kClearCacheButton:
    case kMaximizeButton:
    case kCloseButton:
        ShowTooltip(L"");
        break;
    default:
        break;
    }
}

void CViduzGame::OnLeftButtonDown(int x, int y) {
    switch (PressAt(buttons_, bindButton_, service_.IsSetUp(), main_.State().maximized != 0, states_, x, y)) {
    case GamePress::PressButton:
        // Only the three window buttons take the pressed state 2. The other caption buttons act on
        // release from their hover state 1.
        for (int b : {kMinimizeButton, kMaximizeButton, kCloseButton}) {
            if (buttons_[b].Contains(x, y)) {
                states_[b] = 2;
                InvalidateButton(b);
            }
        }
        break;
    case GamePress::OpenService:
        service_.OnCsButtonClick();
        break;
    case GamePress::Drag:
        DragWindow(m_hWnd);
        break;
    case GamePress::None:
        break;
    }
}

void CViduzGame::OnLeftButtonUp(int x, int y) {
    // A release acts only on the button under the cursor in the expected state. That is 1 for
    // exit, clear-cache and boss key, and 2 for minimize, maximize and close; the first match
    // wins.
    auto releasedOn = [&](int b, int state) { return buttons_[b].Contains(x, y) && states_[b] == state; };
    if (releasedOn(kExitButton, 1)) {
        states_[kExitButton] = 0;
        InvalidateButton(kExitButton);
        AskToLeave();
    } else if (bindButton_.Contains(x, y)) {
        OpenActivationPopup();
    } else if (releasedOn(kClearCacheButton, 1)) {
        states_[kClearCacheButton] = 0;
        InvalidateButton(kClearCacheButton);
        StartClearing();
    } else if (releasedOn(kBossKeyButton, 1)) {
        states_[kBossKeyButton] = 0;
        InvalidateButton(kBossKeyButton);
        OpenBossKeyWindow(m_hWnd);
    } else if (releasedOn(kMinimizeButton, 2)) {
        states_[kMinimizeButton] = 0;
        InvalidateButton(kMinimizeButton);
        ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    } else if (releasedOn(kMaximizeButton, 2)) {
        states_[kMaximizeButton] = 0;
        InvalidateButton(kMaximizeButton);
        ToggleMaximize();
    } else if (releasedOn(kCloseButton, 2)) {
        states_[kCloseButton] = 0;
        InvalidateButton(kCloseButton);
        AskToLeave();
    }
}

void CViduzGame::ToggleMaximize() {
    MainWindowState& state = main_.State();
    // The main state's maximized flag decides the direction. Restoring clears it before
    // SC_RESTORE; maximizing sets it in OnSysCommand.
    if (state.maximized) {
        state.maximized = 0;
        ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
        InvalidateRect(m_hWnd, nullptr, FALSE);
    } else {
        ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    }
}

void CViduzGame::AskToLeave() {
    // With no question set, or on Cancel, nothing happens.
    if (!askLeave_ || !askLeave_(m_hWnd)) return;
    // The main window closes this window and shows the portal again.
    ::PostMessageW(main_.Handle(), WM_BACKTOPORTAL, 0, 0);
}

void CViduzGame::OpenActivationPopup() {
    // Only one activation popup at a time; a second click while one is open does nothing.
    if (activation_) return;
    activation_ = CJihuoWnd::Create(m_hWnd, main_);
}

void CViduzGame::CloseActivationPopup() {
    if (!activation_) return;
    // WM_CLOSE is sent only while the popup still has a window; the object is freed either way.
    if (activation_->m_hWnd) activation_->SendMessage(WM_CLOSE);
    activation_.reset();
}

void CViduzGame::StartClearing() {
    if (clearing_) return;
    // One clearing at a time in the process: while the tray's runs, the button does nothing.
    if (!StartCacheClearing(m_hWnd, kClearingDoneMessage, kClearingSettleMs)) return;
    clearing_ = true;
    InvalidateButton(kClearCacheButton);
    // A negative frame means the spinner is stopped; a spinner still winding down keeps its timer
    // and frame.
    if (spinnerFrame_ < 0) {
        spinnerFrame_ = 0;
        SetTimer(m_hWnd, kSpinnerTimerId, kSpinnerStepMs, nullptr);
    }
}

void CViduzGame::OnBindTimer() {
    switch (bindPhase_) {
    case BindPhase::Off:
        KillTimer(m_hWnd, kBindTimerId);
        return;
    case BindPhase::Start:
        // From the first tick on: wait for the window to be shown without blocking anything.
        bindPhase_ = BindPhase::WaitVisible;
        SetTimer(m_hWnd, kBindTimerId, kBindVisibleCheckMs, nullptr);
        [[fallthrough]];
    case BindPhase::WaitVisible:
        // While the window is hidden, the check repeats every kBindVisibleCheckMs.
        if (!IsWindowVisible(m_hWnd)) return;
        bindPhase_ = BindPhase::Animate;
        bindFrame_ = 0;
        SetTimer(m_hWnd, kBindTimerId, kBindStepMs, nullptr);
        break;
    case BindPhase::Animate: {
        // The frame count comes from the bind image's height; with no image it is 0, and the
        // animation stops.
        const int frames = images_.bind ? BindFrameCount(static_cast<int>(ImageBounds(images_.bind.Get()).Height())) : 0;
        if (frames == 0) {
            StopBindAnimation();
            return;
        }
        const int next = NextBindFrame(bindFrame_, frames);
        // Stops only when the frames wrap to 0 after binding is done, so a running cycle always
        // finishes.
        if (next == 0 && main_.State().bindDone == 1) {
            StopBindAnimation();
            return;
        }
        bindFrame_ = next;
        break;
    }
    }
    // Start while hidden returns early; every other path repaints the bind button.
    RECT r = ToRect(bindButton_);
    InvalidateRect(m_hWnd, &r, FALSE);
}

void CViduzGame::StopBindAnimation() {
    KillTimer(m_hWnd, kBindTimerId);
    bindPhase_ = BindPhase::Off;
    // Hides the bind button; the whole caption is repainted because the button's old area must be
    // redrawn.
    bindButton_ = kHiddenBindButton;
    RECT caption = {0, 0, width_, kCaptionHeight};
    InvalidateRect(m_hWnd, &caption, FALSE);
}

void CViduzGame::OnSpinnerTimer() {
    const int next = NextSpinnerFrame(spinnerFrame_, clearing_);
    spinnerFrame_ = next;
    // A negative frame ends the timer. The button is repainted either way, so the final state
    // shows.
    if (next < 0) KillTimer(m_hWnd, kSpinnerTimerId);
    InvalidateButton(kClearCacheButton);
}
