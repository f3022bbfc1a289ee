/*
 * Runs the window that plays the movie over a desktop icon and keeps it there. Create makes the
 * popup at the icon's rectangle, creates and attaches the player, routes the host's mouse input to
 * the window and starts the one-second timer. On each tick OnTimer finds the icon again: it either
 * ends the process with kQuitIconGone or repositions the window through PlacementOverIcon.
 * OnWindowPosChanging holds the window just above the desktop through ZOrderOnPositionChanging.
 * Mouse messages start a drag, show the stop menu or start the client, and any left unhandled go
 * to the windowless player. The caller loads the movie afterwards, from a file or from a resource,
 * through the player found via the host.
 */
#include "install/IconAnimator.h"

#include <shellapi.h>

#include <vector>

#include "framework/AxHostWindowEx.h"
#include "framework/ComSupport.h"
#include "install/BottomDesktopWindow.h"
#include "install/DesktopIconSearch.h"
#include "install/ShellPaths.h"

namespace {

constexpr wchar_t kWindowClass[] = L"Flash_window";
constexpr wchar_t kWindowTitle[] = L"MYiconAnimate";
constexpr UINT kStopCommand = 1;
// Together with WM_MOUSEFIRST this bounds the mouse messages that ForwardToPlayer receives.
constexpr UINT kLastMouseMessage = 0x20E; // WM_MOUSEHWHEEL

IconRect ToIconRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// The player in controlOwner, asked through the host.
ComPtr<IShockwaveFlash> HostedPlayer(HWND controlOwner) {
    ComPtr<IShockwaveFlash> player;
    if (!controlOwner) return player;
    // The host answers this message with the control's IUnknown, which is released once
    // QueryInterface has taken its own reference.
    auto* control = reinterpret_cast<IUnknown*>(SendMessageW(controlOwner, AtlGetControlMessage(), 0, 0));
    if (!control) return player;
    control->QueryInterface(__uuidof(IShockwaveFlash), reinterpret_cast<void**>(&player));
    control->Release();
    return player;
}

} // namespace

HWND IconAnimator::Create(DWORD exStyle, const RECT& iconRect) {
    if (!RegisterWindowClass(kWindowClass, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS,
                             reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1)))) {
        return nullptr;
    }
    if (!CreateEx(exStyle, kWindowClass, kWindowTitle, WS_POPUP | WS_VISIBLE, iconRect, nullptr)) return nullptr;

    CLSID playerClass;
    // If the player cannot be made or attached, flash_ stays empty and the window is still
    // returned; ForwardToPlayer then falls back to Default.
    if (SUCCEEDED(CLSIDFromProgID(kFlashProgId, &playerClass)) &&
        SUCCEEDED(CoCreateInstance(playerClass, nullptr, CLSCTX_ALL, __uuidof(IShockwaveFlash),
                                   reinterpret_cast<void**>(&flash_)))) {
        Bstr transparent(L"Transparent");
        flash_->put_WMode(transparent.Get());
        if (FAILED(CAxHostWindowEx::AttachControl(flash_.Get(), m_hWnd))) flash_.Reset();
    }
    // The mouse comes to this window, not to the player.
    SendMessage(AtlSetInputMessage(), 1, 1);
    // The timer starts even without a player, so the window follows the icon either way.
    SetTimer(m_hWnd, kAnimationTimerId, kAnimationTimerMs, nullptr);
    return m_hWnd;
}

HRESULT IconAnimator::LoadMovieFile(const std::wstring& path) {
    // Goes through the host rather than flash_, so a control the host does not hold gives E_FAIL.
    ComPtr<IShockwaveFlash> player = HostedPlayer(m_hWnd);
    if (!player) return E_FAIL;
    Bstr movie(path);
    return player->put_Movie(movie.Get());
}

LRESULT IconAnimator::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_TIMER:
        // Other timer ids are swallowed here, not passed to Default.
        if (wparam == kAnimationTimerId) OnTimer();
        return 0;
    case WM_WINDOWPOSCHANGING:
        OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lparam));
        // break rather than return lets Default see the WINDOWPOS after it has been adjusted.
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
        ShowStopMenu();
        return 0;
    case WM_LBUTTONDOWN:
        // Dragging the window by any point of it.
        ReleaseCapture();
        // A caption click makes the system run its usual move loop, as if the title bar had been
        // grabbed.
        SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, 0);
        return 0;
    case WM_LBUTTONDBLCLK:
        StartClient();
        return 0;
    default:
        // Mouse messages not handled above, such as moves, wheel, middle button and left-button
        // up, go to the player.
        if (message >= WM_MOUSEFIRST && message <= kLastMouseMessage) return ForwardToPlayer(message, wparam, lparam);
        break;
    }
    return Default(message, wparam, lparam);
}

AboveDesktop IconAnimator::WhatIsAboveDesktop(HWND& above) const {
    // above is set on every path; a handle that is not a live window counts as Nothing.
    above = WindowAboveDesktop(m_hWnd);
    if (above == m_hWnd) return AboveDesktop::ThisWindow;
    if (above && IsWindow(above)) return AboveDesktop::OtherWindow;
    return AboveDesktop::Nothing;
}

void IconAnimator::OnTimer() {
    RECT icon;
    // A failed lookup, including a shell that does not answer in time, ends the animation just as
    // a deleted icon would.
    if (!FindDesktopIcon(label_, icon)) {
        DestroyWindow();
        PostQuitMessage(kQuitIconGone);
        return;
    }
    HWND above = nullptr;
    AboveDesktop where = WhatIsAboveDesktop(above);
    RECT window = {};
    GetWindowRect(m_hWnd, &window);
    IconPlacement placement = PlacementOverIcon(ToIconRect(window), ToIconRect(icon), where);
    // When the window already covers the icon nothing is sent, and the stacking is left to
    // WM_WINDOWPOSCHANGING.
    if (!placement.move) return;
    // A null hwndInsertAfter only goes with SWP_NOZORDER in the flags, so it is ignored.
    SetWindowPos(m_hWnd, placement.insertAfterAboveDesktop ? above : nullptr, icon.left, icon.top,
                 icon.right - icon.left, icon.bottom - icon.top, placement.flags);
}

void IconAnimator::OnWindowPosChanging(WINDOWPOS* position) {
    if (!position) return;
    HWND above = nullptr;
    ZOrderChange change = ZOrderOnPositionChanging(WhatIsAboveDesktop(above));
    // For example, with OtherWindow the window is slid directly below that window, which puts it
    // right above the desktop.
    if (change.insertAfterAboveDesktop) position->hwndInsertAfter = above;
    if (change.clearNoZOrder) position->flags &= ~SWP_NOZORDER;
}

void IconAnimator::ShowStopMenu() {
    HMENU menu = CreatePopupMenu();
    if (!menu) return;
    AppendMenuW(menu, MF_STRING, kStopCommand, L"停止播放动画");
    POINT cursor = {};
    GetCursorPos(&cursor);
    // The first lookup only tells whether the cursor is on any monitor; the second gives the
    // nearest work area to clamp into. The y coordinate is not clamped.
    bool onMonitor = MonitorFromPoint(cursor, MONITOR_DEFAULTTONULL) != nullptr;
    MONITORINFO monitor = {sizeof(monitor)};
    GetMonitorInfoW(MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST), &monitor);
    int x = MenuX(cursor.x, onMonitor, monitor.rcWork.left, monitor.rcWork.right);
    // The menu only closes on an outside click when its owner is the foreground window.
    SetForegroundWindow(m_hWnd);
    // TPM_RETURNCMD returns the chosen id instead of posting WM_COMMAND; it returns 0 when the
    // menu is dismissed.
    UINT chosen = TrackPopupMenu(menu, TPM_RETURNCMD, x, cursor.y, 0, m_hWnd, nullptr);
    DestroyMenu(menu);
    if (chosen == kStopCommand) {
        DestroyWindow();
        PostQuitMessage(kQuitStoppedByUser);
    }
}

void IconAnimator::StartClient() {
    // A burst of double-clicks starts one client.
    if (!doubleClicks_.Admit(GetTickCount())) return;
    // Starts this same program again, with the argument "icon".
    ShellExecuteW(nullptr, L"open", ModulePath().c_str(), L"icon", nullptr, SW_SHOW);
}

LRESULT IconAnimator::ForwardToPlayer(UINT message, WPARAM wparam, LPARAM lparam) {
    ComPtr<IOleInPlaceObjectWindowless> windowless;
    // The message reaches the player only through its windowless in-place interface; the player's
    // own result is returned.
    if (!flash_ || FAILED(flash_.As(windowless))) return Default(message, wparam, lparam);
    LRESULT result = 0;
    windowless->OnWindowMessage(message, wparam, lparam, &result);
    return result;
}

HRESULT LoadMovieFromResource(HMODULE module, HWND controlOwner, int id, const wchar_t* type) {
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), type);
    if (!found) return HRESULT_FROM_WIN32(GetLastError());
    DWORD size = SizeofResource(module, found);
    // Resource memory stays valid while the module is loaded and is not freed here.
    const void* bytes = LockResource(LoadResource(module, found));
    if (!bytes) return HRESULT_FROM_WIN32(GetLastError());
    ComPtr<IShockwaveFlash> player = HostedPlayer(controlOwner);
    if (!player) return E_FAIL;
    ComPtr<IPersistStreamInit> persist;
    HRESULT hr = player.As(persist);
    if (FAILED(hr)) return hr;

    std::vector<uint8_t> content = MovieStreamBytes(static_cast<const uint8_t*>(bytes), size);
    ComPtr<IStream> stream;
    // TRUE ties the HGLOBAL to the stream, so releasing the stream frees the memory.
    hr = CreateStreamOnHGlobal(nullptr, TRUE, &stream);
    if (FAILED(hr)) return hr;
    ULONG written = 0;
    hr = stream->Write(content.data(), static_cast<ULONG>(content.size()), &written);
    if (FAILED(hr)) return hr;
    if (written != content.size()) return E_FAIL;
    LARGE_INTEGER start = {};
    // Write leaves the position at the end, so without this Seek, Load would read nothing.
    hr = stream->Seek(start, STREAM_SEEK_SET, nullptr);
    if (FAILED(hr)) return hr;
    return persist->Load(stream.Get());
}
