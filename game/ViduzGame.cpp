#include "game/ViduzGame.h"

#include <commctrl.h>

#include "app/Messages.h"
#include "game/CacheCleaner.h"
#include "game/VipmsgWnd.h"
#include "ui/MainWindowState.h"
#include "ui/SettingsLauncher.h"
#include "ui/SkinCanvas.h"
#include "ui/SkinMouse.h"
#include "web/JihuoWnd.h"
#include "web/WebCtrlInterFace.h"

namespace {

constexpr wchar_t kGameWindowClass[] = L"MorvaneGameWindow";
constexpr UINT kBindStartMs = 150;
constexpr UINT kBindVisibleCheckMs = 50;
constexpr UINT kBindStepMs = 150;
constexpr UINT kSpinnerStepMs = 80;
constexpr DWORD kClearingSettleMs = 1000;

CViduzGame* gameWindow = nullptr;

bool AskLeaveQuestion(HWND owner) {
    return MessageBoxW(owner, kLeaveQuestion, kLeaveCaption, MB_ICONQUESTION | MB_OKCANCEL | MB_DEFBUTTON2) == IDOK;
}

RECT SystemWorkArea() {
    RECT area = {};
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0)) {
        area = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
    return area;
}

CViduzGame::WorkAreaSource workAreaSource = SystemWorkArea;

RECT ToRect(const SkinRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

} // namespace

CViduzGame* TheGameWindow() { return gameWindow; }

void CViduzGame::SetWorkAreaSource(WorkAreaSource source) { workAreaSource = source ? source : SystemWorkArea; }

CViduzGame::CViduzGame(IMainWindow& main) : main_(main), askLeave_(AskLeaveQuestion) {}

CViduzGame::~CViduzGame() {
    // The window goes first (CWnd's destructor would skip our teardown).
    if (m_hWnd) DestroyWindow();
    if (gameWindow == this) gameWindow = nullptr;
}

bool CViduzGame::Create() {
    RegisterWindowClass(kGameWindowClass, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS);
    GameWindowPlacement place = PlaceGameWindow(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    return CreateEx(0, kGameWindowClass, kGameWindowTitle,
                    WS_POPUP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
                    RECT{place.x, place.y, place.x + place.width, place.y + place.height}, nullptr);
}

bool CViduzGame::CreateBrowser(const RECT& rect) {
    return browser_.Create(m_hWnd, rect, kGameBrowserId, this);
}

bool CViduzGame::OnCreate() {
    LoadImages();
    GameWindowPlacement place = PlaceGameWindow(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    width_ = place.width;
    height_ = place.height;
    buttons_ = LayOutCaption(width_, ShippedCaptionImages());
    bindButton_ = kHiddenBindButton;
    SetWindowPos(m_hWnd, nullptr, place.x, place.y, place.width, place.height, SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowTextW(m_hWnd, kGameWindowTitle);
    gameWindow = this;
    service_.Attach(m_hWnd, main_.State().programFolder);

    // The page: a host without a bridge, so the game page finds no window.external.
    if (!CreateBrowser(RECT{0, 0, width_, height_})) return false;
    if (!browser_.Browser()) {
        browser_.DestroyWindow();
        return false;
    }
    webBrowser_ = browser_.Browser();
    host_ = new CWebCtrlInterFace;
    host_->AddRef();
    AttachWebHost(browser_.GetControlUnknown(), host_);
    // Laid out at once rather than covering the caption until the first WM_SIZE.
    browser_.MoveWindow(RECT{3, kCaptionHeight, width_ - 3, height_ - 3});
    browser_.SetSilent(true);
    browser_.Navigate2(main_.State().gameUrl);
    browser_.ShowWindow(SW_SHOW);

    // The font: 宋体 13 pixels, or the generic face where it is missing.
    GdipFontFamily family;
    if (Gdiplus::DllExports::GdipCreateFontFamilyFromName(L"宋体", nullptr, family.Put()) != Gdiplus::Ok) {
        Gdiplus::DllExports::GdipGetGenericFontFamilySansSerif(family.Put());
    }
    fontFamily_ = std::move(family);
    if (fontFamily_) {
        Gdiplus::DllExports::GdipCreateFont(fontFamily_.Get(), 13.0f, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel,
                                            font_.Put());
    }

    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    tooltip_ = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (tooltip_) {
        ::SendMessageW(tooltip_, TTM_ACTIVATE, TRUE, 0);
        TOOLINFOW tool = {};
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        tool.uFlags = TTF_IDISHWND;
        tool.hwnd = m_hWnd;
        tool.uId = reinterpret_cast<UINT_PTR>(m_hWnd);
        tool.lpszText = const_cast<wchar_t*>(L"");
        ::SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        ::ShowWindow(tooltip_, SW_HIDE);
    }

    if (main_.State().bindDone == 0) {
        bindButton_ = BindButtonRect(width_, true);
        bindPhase_ = BindPhase::Start;
        SetTimer(m_hWnd, kBindTimerId, kBindStartMs, nullptr);
    }
    // The portal hides while the game is open, so its customer-service request comes before the
    // game window: the page's last request takes effect here.
    if (!main_.State().imText.empty()) SetUpCustomerService(main_.State().imText);
    return true;
}

void CViduzGame::TearDown() {
    KillTimer(m_hWnd, kBindTimerId);
    KillTimer(m_hWnd, kSpinnerTimerId);
    bindPhase_ = BindPhase::Off;
    spinnerFrame_ = -1;
    service_.Detach();
    // A clearing still running only posts to this handle, which is about to go: nothing waits for it.
    CloseActivationPopup();
    if (host_) {
        host_->Release();
        host_ = nullptr;
    }
    StopAndQuitBrowser(webBrowser_);
    browser_.DestroyWindow();
    if (tooltip_) {
        ::DestroyWindow(tooltip_);
        tooltip_ = nullptr;
    }
    images_ = GameImages{};
    font_.Reset();
    fontFamily_.Reset();
    if (gameWindow == this) gameWindow = nullptr;
}

void CViduzGame::LayOut(int width, int height) {
    width_ = width;
    height_ = height;
    RECT client = {};
    GetClientRect(m_hWnd, &client);
    if (browser_.m_hWnd) browser_.MoveWindow(RECT{3, kCaptionHeight, client.right - 3, height - 3});
    if (main_.State().bindDone == 0) bindButton_ = BindButtonRect(width_, true);
    service_.OnSize(width_, bindButton_);
    buttons_ = LayOutCaption(width_, ShippedCaptionImages(), service_.Button());
}

void CViduzGame::SetUpCustomerService(const std::wstring& text) {
    service_.SetUp(text, width_, bindButton_);
    buttons_[kServiceButton] = service_.Button();
}

void CViduzGame::MoveToWorkArea() {
    RECT area = workAreaSource();
    adjustingSize_ = true;
    SetWindowPos(m_hWnd, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    adjustingSize_ = false;
}

LRESULT CViduzGame::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_CREATE:
        if (Default(message, wparam, lparam) == -1) return -1;
        return OnCreate() ? 0 : -1;
    case WM_CLOSE:
        // What the main window sends: the window goes at once.
        DestroyWindow();
        return 0;
    case WM_DESTROY:
        TearDown();
        break;
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
        info->ptMinTrackSize = POINT{kGameMinWidth, kGameMinHeight};
        return 0;
    }
    case WM_SIZE: {
        if (wparam == SIZE_MINIMIZED) return 0;
        int width = LOWORD(lparam), height = HIWORD(lparam);
        if (wparam == SIZE_MAXIMIZED) {
            RECT area = workAreaSource();
            RECT window = {};
            GetWindowRect(m_hWnd, &window);
            if (!adjustingSize_ && !EqualRect(&window, &area)) MoveToWorkArea();
            width = area.right - area.left;
            height = area.bottom - area.top;
        }
        LayOut(width, height);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        Paint();
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(MousePoint(lparam).x, MousePoint(lparam).y);
        return 0;
    case WM_MOUSELEAVE:
        trackingLeave_ = false;
        ShowTooltip(L"");
        return 0;
    case WM_LBUTTONDOWN:
        OnLeftButtonDown(MousePoint(lparam).x, MousePoint(lparam).y);
        return 0;
    case WM_LBUTTONUP:
        OnLeftButtonUp(MousePoint(lparam).x, MousePoint(lparam).y);
        return 0;
    case WM_LBUTTONDBLCLK: {
        POINT p = MousePoint(lparam);
        if (CaptionDragRect(bindButton_, buttons_[kExitButton]).Contains(p.x, p.y)) ToggleMaximize();
        return 0;
    }
    case WM_NCHITTEST:
        return OnNcHitTest(lparam);
    case WM_SETCURSOR:
        if (reinterpret_cast<HWND>(wparam) == m_hWnd && OnSetCursor(static_cast<short>(LOWORD(lparam)))) return TRUE;
        break;
    case WM_NCLBUTTONDOWN: {
        if (main_.State().maximized) return 0;
        unsigned command = SizeCommandForHit(static_cast<int>(wparam));
        if (command) {
            ::SendMessageW(m_hWnd, WM_SYSCOMMAND, command, lparam);
            return 0;
        }
        break;
    }
    case WM_NCLBUTTONUP:
        PostMessage(WM_NCLBUTTONDOWN, HTCLIENT, lparam);
        break;
    case WM_SYSCOMMAND:
        return OnSysCommand(wparam, lparam);
    case WM_TIMER:
        if (wparam == kBindTimerId) OnBindTimer();
        if (wparam == kSpinnerTimerId) OnSpinnerTimer();
        if (wparam == kBlinkTimerId) service_.OnBlinkTimer();
        return 0;
    case WM_OPENCHAT:
        service_.OnOpenChat(static_cast<int>(wparam));
        return 0;
    case WM_CSMESSAGE:
        service_.OnMessage();
        return 0;
    case WM_CLOSECHAT:
        service_.OnCloseChat();
        return 0;
    case kServiceOfflineMessage:
        service_.OnServiceOffline();
        return 0;
    case WM_CLOSEBINDPAGE:
        CloseActivationPopup();
        return 0;
    case kClearingDoneMessage:
        clearing_ = false;
        InvalidateButton(kClearCacheButton);
        return 0;
    case kRedirectMessage:
        if (!pendingRedirect_.empty()) {
            std::wstring target = std::move(pendingRedirect_);
            pendingRedirect_.clear();
            browser_.Navigate2(target);
        }
        return 0;
    }
    return Default(message, wparam, lparam);
}

LRESULT CViduzGame::OnSysCommand(WPARAM wparam, LPARAM lparam) {
    switch (wparam & 0xFFF0) {
    case SC_CLOSE:
        // Alt+F4 and the system menu: leave the way the exit button does, through the main window.
        AskToLeave();
        return 0;
    case SC_MINIMIZE:
        ShowWindow(SW_MINIMIZE);
        return 0;
    case SC_MAXIMIZE: {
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
    POINT p = {static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
    ScreenToClient(m_hWnd, &p);
    RECT client = {};
    GetClientRect(m_hWnd, &client);
    FrameHit hit = FrameHitAt(client.right, client.bottom, p.x, p.y);
    if (hit != kHitNone) return hit;
    return Default(WM_NCHITTEST, 0, lparam);
}

bool CViduzGame::OnSetCursor(int hit) {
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
    tooltipText_ = text;
    TOOLINFOW tool = {};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = m_hWnd;
    tool.uId = reinterpret_cast<UINT_PTR>(m_hWnd);
    tool.lpszText = tooltipText_.data();
    ::SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    ::SendMessageW(tooltip_, TTM_UPDATE, 0, 0);
    if (text.empty()) ::SendMessageW(tooltip_, TTM_POP, 0, 0);
}

void CViduzGame::OnMouseMove(int x, int y) {
    if (!trackingLeave_) {
        TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, m_hWnd, 0};
        trackingLeave_ = TrackMouseEvent(&track) != FALSE;
    }
    // The customer-service button counts once it is set up and while no message blinks on it.
    GameButtons hoverable = buttons_;
    if (!service_.IsSetUp() || service_.Pending()) hoverable[kServiceButton] = SkinRect{};
    const int over = ButtonAt(hoverable, x, y);
    const int previousHover = hover_;
    hover_ = over + 1;
    for (int b = 0; b < kGameButtonCount; ++b) {
        // A pressed button stays pressed while the mouse stays on it, so that its release acts.
        int state = b == over ? (states_[b] == 2 ? 2 : 1) : 0;
        if (b == kServiceButton && service_.Pending()) state = states_[b];
        if (state != states_[b]) {
            states_[b] = state;
            InvalidateButton(b);
        }
    }
    if (hover_ == previousHover) return;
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
    if (state.maximized) {
        state.maximized = 0;
        ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
        InvalidateRect(m_hWnd, nullptr, FALSE);
    } else {
        ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    }
}

void CViduzGame::AskToLeave() {
    if (!askLeave_ || !askLeave_(m_hWnd)) return;
    // The main window closes this window and shows the portal again.
    ::PostMessageW(main_.Handle(), WM_BACKTOPORTAL, 0, 0);
}

void CViduzGame::OpenActivationPopup() {
    if (activation_) return;
    activation_ = CJihuoWnd::Create(m_hWnd, main_);
}

void CViduzGame::CloseActivationPopup() {
    if (!activation_) return;
    if (activation_->m_hWnd) activation_->SendMessage(WM_CLOSE);
    activation_.reset();
}

void CViduzGame::StartClearing() {
    if (clearing_) return;
    // One clearing at a time in the process: while the tray's runs, the button does nothing.
    if (!StartCacheClearing(m_hWnd, kClearingDoneMessage, kClearingSettleMs)) return;
    clearing_ = true;
    InvalidateButton(kClearCacheButton);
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
        if (!IsWindowVisible(m_hWnd)) return;
        bindPhase_ = BindPhase::Animate;
        bindFrame_ = 0;
        SetTimer(m_hWnd, kBindTimerId, kBindStepMs, nullptr);
        break;
    case BindPhase::Animate: {
        const int frames = images_.bind ? BindFrameCount(static_cast<int>(ImageBounds(images_.bind.Get()).Height())) : 0;
        if (frames == 0) {
            StopBindAnimation();
            return;
        }
        const int next = NextBindFrame(bindFrame_, frames);
        if (next == 0 && main_.State().bindDone == 1) {
            StopBindAnimation();
            return;
        }
        bindFrame_ = next;
        break;
    }
    }
    RECT r = ToRect(bindButton_);
    InvalidateRect(m_hWnd, &r, FALSE);
}

void CViduzGame::StopBindAnimation() {
    KillTimer(m_hWnd, kBindTimerId);
    bindPhase_ = BindPhase::Off;
    bindButton_ = kHiddenBindButton;
    RECT caption = {0, 0, width_, kCaptionHeight};
    InvalidateRect(m_hWnd, &caption, FALSE);
}

void CViduzGame::OnSpinnerTimer() {
    const int next = NextSpinnerFrame(spinnerFrame_, clearing_);
    spinnerFrame_ = next;
    if (next < 0) KillTimer(m_hWnd, kSpinnerTimerId);
    InvalidateButton(kClearCacheButton);
}
