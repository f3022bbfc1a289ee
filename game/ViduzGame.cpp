/*
 * Creates, lays out, routes messages for and tears down the game window. CreateEx sends WM_CREATE,
 * and OnCreate then sizes the window, lays out the caption, starts the browser on the game address
 * with a host object attached, and makes the font and tooltip. It also starts the bind timer when
 * binding is not done. WM_SIZE feeds LayOut, which places the browser below the caption and
 * re-lays out the bind, customer-service and caption buttons. WM_DESTROY runs TearDown, which
 * stops the timers and lets go of what OnCreate made; the file-level gameWindow pointer names the
 * live window.
 */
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

// Set in OnCreate and cleared only while it still points at the clearing object, so another
// instance's teardown cannot null out this one.
CViduzGame* gameWindow = nullptr;

// MB_DEFBUTTON2 makes Cancel the default, so pressing Enter keeps the player in the game.
bool AskLeaveQuestion(HWND owner) {
    return MessageBoxW(owner, kLeaveQuestion, kLeaveCaption, MB_ICONQUESTION | MB_OKCANCEL | MB_DEFBUTTON2) == IDOK;
}

RECT SystemWorkArea() {
    RECT area = {};
    // When the work area cannot be read, the whole primary screen is used instead.
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0)) {
        area = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
    return area;
}

// Read by MoveToWorkArea and by the maximized branch of WM_SIZE; SetWorkAreaSource replaces it.
CViduzGame::WorkAreaSource workAreaSource = SystemWorkArea;

} // namespace

CViduzGame* TheGameWindow() { return gameWindow; }

// A null source restores the system work area, so the pointer is never null when it is called.
void CViduzGame::SetWorkAreaSource(WorkAreaSource source) { workAreaSource = source ? source : SystemWorkArea; }

CViduzGame::CViduzGame(IMainWindow& main) : main_(main), askLeave_(AskLeaveQuestion) {}

CViduzGame::~CViduzGame() {
    // The window goes first (CWnd's destructor would skip our teardown).
    if (m_hWnd) DestroyWindow();
    if (gameWindow == this) gameWindow = nullptr;
}

bool CViduzGame::Create() {
    RegisterWindowClass(kGameWindowClass, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS);
    // OnCreate computes the same placement again from the same screen sizes and reapplies it with
    // SetWindowPos.
    GameWindowPlacement place = PlaceGameWindow(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    // WM_CREATE runs OnCreate inside this call; a false OnCreate makes WindowProc return -1, so
    // the window creation fails.
    return CreateEx(0, kGameWindowClass, kGameWindowTitle,
                    WS_POPUP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
                    RECT{place.x, place.y, place.x + place.width, place.y + place.height}, nullptr);
}

bool CViduzGame::CreateBrowser(const RECT& rect) {
    // This window receives the browser's events through its IBrowserEvents side.
    return browser_.Create(m_hWnd, rect, kGameBrowserId, this);
}

bool CViduzGame::OnCreate() {
    LoadImages();
    GameWindowPlacement place = PlaceGameWindow(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    width_ = place.width;
    height_ = place.height;
    buttons_ = LayOutCaption(width_, ShippedCaptionImages());
    // Stays hidden unless binding is not done; that check below, LayOut and the bind animation
    // change it later.
    bindButton_ = kHiddenBindButton;
    SetWindowPos(m_hWnd, nullptr, place.x, place.y, place.width, place.height, SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowTextW(m_hWnd, kGameWindowTitle);
    // Registered during WM_CREATE, so TheGameWindow already returns this window while the rest of
    // creation runs.
    gameWindow = this;
    service_.Attach(m_hWnd, main_.State().programFolder);

    // The page: a host without a bridge, so the game page finds no window.external.
    if (!CreateBrowser(RECT{0, 0, width_, height_})) return false;
    // A window without a browser control is of no use: it is destroyed and creation fails.
    if (!browser_.Browser()) {
        browser_.DestroyWindow();
        return false;
    }
    webBrowser_ = browser_.Browser();
    // host_ owns the single reference taken by AddRef; TearDown releases it.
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
    // When no font family could be had, no font is made and font_ stays empty.
    if (fontFamily_) {
        Gdiplus::DllExports::GdipCreateFont(fontFamily_.Get(), 13.0f, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel,
                                            font_.Put());
    }

    // ICC_BAR_CLASSES registers the tooltip window class used just below.
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    tooltip_ = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (tooltip_) {
        ::SendMessageW(tooltip_, TTM_ACTIVATE, TRUE, 0);
        TOOLINFOW tool = {};
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        // With TTF_IDISHWND the whole window is one tool, identified by its own handle;
        // ShowTooltip later updates the text of this same tool.
        tool.uFlags = TTF_IDISHWND;
        tool.hwnd = m_hWnd;
        tool.uId = reinterpret_cast<UINT_PTR>(m_hWnd);
        tool.lpszText = const_cast<wchar_t*>(L"");
        ::SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        ::ShowWindow(tooltip_, SW_HIDE);
    }

    // Binding not done: the bind button is placed and the timer's first tick, after kBindStartMs,
    // begins the Start phase in OnBindTimer.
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

// Runs on WM_DESTROY while the handle still exists, so the timers can be killed and the child
// windows destroyed here.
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
    // Cleared here as well as in the destructor, so TheGameWindow returns null as soon as the
    // window is gone, even while the object lives on.
    if (gameWindow == this) gameWindow = nullptr;
}

// Width and height come from WM_SIZE, or the work area when maximized. The service button is
// placed after the bind button, and the caption after both, since LayOutCaption takes the service
// button.
void CViduzGame::LayOut(int width, int height) {
    width_ = width;
    height_ = height;
    RECT client = {};
    GetClientRect(m_hWnd, &client);
    // The browser keeps a 3-pixel margin at left, right and bottom. For a 1000×700 client: RECT{3,
    // kCaptionHeight, 997, 697}.
    if (browser_.m_hWnd) browser_.MoveWindow(RECT{3, kCaptionHeight, client.right - 3, height - 3});
    // Only while binding is not done; afterwards bindButton_ keeps what StopBindAnimation or
    // OnCreate left.
    if (main_.State().bindDone == 0) bindButton_ = BindButtonRect(width_, true);
    service_.OnSize(width_, bindButton_);
    buttons_ = LayOutCaption(width_, ShippedCaptionImages(), service_.Button());
}

void CViduzGame::SetUpCustomerService(const std::wstring& text) {
    service_.SetUp(text, width_, bindButton_);
    // Keeps the caption's service slot equal to the service's own button rectangle.
    buttons_[kServiceButton] = service_.Button();
}

void CViduzGame::MoveToWorkArea() {
    RECT area = workAreaSource();
    // Set around SetWindowPos so the WM_SIZE it sends does not call MoveToWorkArea again.
    adjustingSize_ = true;
    SetWindowPos(m_hWnd, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    adjustingSize_ = false;
}

LRESULT CViduzGame::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_CREATE:
        // The default handler runs first; only after it succeeds does OnCreate run, and its
        // failure makes creation fail.
        if (Default(message, wparam, lparam) == -1) return -1;
        return OnCreate() ? 0 : -1;
    case WM_CLOSE:
        // What the main window sends: the window goes at once.
        DestroyWindow();
        return 0;
    case WM_DESTROY:
        // Breaks rather than returning, so the default handler also sees WM_DESTROY after the
        // teardown.
        TearDown();
        break;
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
        info->ptMinTrackSize = POINT{kGameMinWidth, kGameMinHeight};
        return 0;
    }
    case WM_SIZE: {
        // A minimized size is ignored, so the layout keeps its last real size.
        if (wparam == SIZE_MINIMIZED) return 0;
        int width = LOWORD(lparam), height = HIWORD(lparam);
        if (wparam == SIZE_MAXIMIZED) {
            RECT area = workAreaSource();
            RECT window = {};
            GetWindowRect(m_hWnd, &window);
            // Moves the window unless it already fills the area or the move is already under way.
            // The layout then uses the area's size, not lparam: area {0, 0, 1920, 1040} gives
            // LayOut(1920, 1040).
            if (!adjustingSize_ && !EqualRect(&window, &area)) MoveToWorkArea();
            width = area.right - area.left;
            height = area.bottom - area.top;
        }
        LayOut(width, height);
        return 0;
    }
    case WM_ERASEBKGND:
        // Returns 1 so nothing is erased; all drawing is left to WM_PAINT.
        return 1;
    case WM_PAINT:
        Paint();
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(MousePoint(lparam).x, MousePoint(lparam).y);
        return 0;
    case WM_MOUSELEAVE:
        // A leave request lasts for one leave only; clearing the flag makes the next WM_MOUSEMOVE
        // request it again.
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
        // Only a double-click inside the caption's drag area, which lies between the bind and exit
        // buttons, toggles maximize.
        if (CaptionDragRect(bindButton_, buttons_[kExitButton]).Contains(p.x, p.y)) ToggleMaximize();
        return 0;
    }
    case WM_NCHITTEST:
        return OnNcHitTest(lparam);
    case WM_SETCURSOR:
        // Only for this window's own cursor requests, not those of its children. OnSetCursor
        // always sets a cursor, so TRUE keeps the default handler from resetting it.
        if (reinterpret_cast<HWND>(wparam) == m_hWnd && OnSetCursor(static_cast<short>(LOWORD(lparam)))) return TRUE;
        break;
    case WM_NCLBUTTONDOWN: {
        // While maximized, presses on the frame do nothing: no sizing and no default handling.
        if (main_.State().maximized) return 0;
        unsigned command = SizeCommandForHit(static_cast<int>(wparam));
        // A frame edge or corner sends the matching size command, so the system runs its sizing
        // loop.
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
        // OnSpinnerTimer hands clearing_ to NextSpinnerFrame, so the spinner winds down on its own
        // from the next tick.
        clearing_ = false;
        InvalidateButton(kClearCacheButton);
        return 0;
    case kRedirectMessage:
        if (!pendingRedirect_.empty()) {
            // Moved out and cleared before navigating, so a redirect stored during Navigate2 is
            // kept for its own post. An empty string means nothing is pending, which makes
            // duplicate posts harmless.
            std::wstring target = std::move(pendingRedirect_);
            pendingRedirect_.clear();
            browser_.Navigate2(target);
        }
        return 0;
    }
    return Default(message, wparam, lparam);
}
