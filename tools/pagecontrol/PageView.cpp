/*
 * A child window that draws a laid-out page and passes input and posted messages on to events_.
 * Show sets the root node, and Relayout turns it into boxes through pagemodel::LayOut, measured
 * with CPageFonts and offset by kPageMargin; WM_SIZE lays the page out again. Paint draws the
 * boxes into an off-screen bitmap shifted by scroll_. BoxAt maps client points to boxes for the
 * cursor, clicks and the context menu. Create subclasses the window after it exists, and Destroy
 * unhooks it and frees replies still queued.
 */
#include "tools/pagecontrol/PageView.h"

#include <windowsx.h>

#include "tools/pagecontrol/Module.h"
#include "tools/pagecontrol/PageFonts.h"

namespace pagecontrol {
namespace {

constexpr wchar_t kViewClass[] = L"MorvanePageControlView";
constexpr COLORREF kBackground = RGB(255, 255, 255);
constexpr COLORREF kText = RGB(20, 20, 20);
constexpr COLORREF kLink = RGB(0, 64, 192);
constexpr COLORREF kImageText = RGB(110, 110, 110);
constexpr COLORREF kButtonFace = RGB(232, 232, 236);
constexpr int kWheelStep = 48;

// Shared by every view in the module; UnregisterPageViewClass resets it so that the next Create
// registers the class again.
bool classRegistered = false;

bool RegisterViewClass() {
    if (classRegistered) return true;
    WNDCLASSEXW wc = {sizeof(wc)};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = DefWindowProcW; // replaced per window at WM_NCCREATE time, see Create
    wc.hInstance = ModuleInstance();
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kViewClass;
    classRegistered = RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    return classRegistered;
}

}  // namespace

void UnregisterPageViewClass() {
    if (classRegistered) UnregisterClassW(kViewClass, ModuleInstance());
    classRegistered = false;
}

CPageView::~CPageView() { Destroy(); }

bool CPageView::Create(HWND parent, const RECT& rect) {
    if (window_ || !RegisterViewClass()) return false;
    HWND window = CreateWindowExW(0, kViewClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, rect.left, rect.top,
                                  rect.right - rect.left, rect.bottom - rect.top, parent, nullptr, ModuleInstance(),
                                  nullptr);
    if (!window) return false;
    window_ = window;
    // Messages sent during CreateWindowExW went to DefWindowProcW; from here on WindowProc finds
    // the view through GWLP_USERDATA.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CPageView::WindowProc));
    return true;
}

void CPageView::Destroy() {
    if (!window_) return;
    HWND window = window_;
    // window_ and the user data are cleared first, so WindowProc treats any later message as one
    // for a window without a view.
    window_ = nullptr;
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    // Replies still on their way find no window and are dropped; those already queued are freed here.
    MSG message;
    // A reply posted after DestroyWindow fails to post and FetchThread frees it; this loop frees
    // the replies already queued.
    while (PeekMessageW(&message, window, WM_PAGE_FETCHED, WM_PAGE_FETCHED, PM_REMOVE)) {
        delete reinterpret_cast<PageReply*>(message.lParam);
    }
    DestroyWindow(window);
}

void CPageView::Show(const pagemodel::Node* root) {
    root_ = root;
    scroll_ = 0;
    Relayout();
}

void CPageView::Relayout() {
    boxes_.clear();
    contentHeight_ = 0;
    if (window_ && root_) {
        RECT client;
        GetClientRect(window_, &client);
        HDC dc = GetDC(window_);
        {
            // This scope deletes the fonts before the DC is released.
            CPageFonts fonts(dc);
            // The layout width is the client width minus both margins, kept at least 1: an
            // 800-pixel client gives 784, and a 10-pixel one gives 1.
            boxes_ = pagemodel::LayOut(*root_, (client.right > 2 * kPageMargin ? client.right : 2 * kPageMargin + 1) -
                                                   2 * kPageMargin, fonts);
        }
        ReleaseDC(window_, dc);
        for (pagemodel::Box& box : boxes_) {
            box.x += kPageMargin;
            box.y += kPageMargin;
            // contentHeight_ becomes the lowest box bottom including the top margin, which
            // ScrollBy uses as its limit.
            if (box.y + box.height > contentHeight_) contentHeight_ = box.y + box.height;
        }
    }
    if (window_) InvalidateRect(window_, nullptr, FALSE);
}

LRESULT CALLBACK CPageView::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* self = reinterpret_cast<CPageView*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) {
        // After Destroy, a fetched reply that still arrives is freed here, since no view will take
        // it.
        if (message == WM_PAGE_FETCHED) delete reinterpret_cast<PageReply*>(lparam);
        return DefWindowProcW(window, message, wparam, lparam);
    }
    // A window procedure: nothing may unwind into the system.
    try {
        return self->Handle(message, wparam, lparam);
    } catch (...) {
        return 0;
    }
}

const pagemodel::Box* CPageView::BoxAt(LPARAM point) const {
    // Client y plus scroll_ gives the page coordinate that the boxes use.
    return pagemodel::HitTest(boxes_, GET_X_LPARAM(point), GET_Y_LPARAM(point) + scroll_);
}

LRESULT CPageView::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window_, &paint);
        Paint(dc, paint.rcPaint);
        EndPaint(window_, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1; // painting covers everything
    case WM_SIZE:
        Relayout();
        return 0;
    case WM_MOUSEWHEEL:
        // One 120-unit notch scrolls 48 pixels: wheel forward gives -48, which moves up the page,
        // and two notches back give +96.
        ScrollBy(-GET_WHEEL_DELTA_WPARAM(wparam) / WHEEL_DELTA * kWheelStep);
        return 0;
    case WM_MOUSEACTIVATE:
        SetFocus(window_);
        return MA_ACTIVATE;
    case WM_SETFOCUS:
        events_->OnViewFocus();
        return 0;
    case WM_SETCURSOR:
        if (LOWORD(lparam) == HTCLIENT) {
            POINT point;
            GetCursorPos(&point);
            ScreenToClient(window_, &point);
            const pagemodel::Box* box = BoxAt(MAKELPARAM(point.x, point.y));
            SetCursor(LoadCursorW(nullptr, box && box->target ? IDC_HAND : IDC_ARROW));
            return TRUE;
        }
        break;
    case WM_LBUTTONUP: {
        const pagemodel::Box* box = BoxAt(lparam);
        if (box && box->target) events_->OnTargetClicked(box->target);
        return 0;
    }
    case WM_CONTEXTMENU: {
        POINT screen = {GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
        POINT client = screen;
        ScreenToClient(window_, &client);
        const pagemodel::Box* box = BoxAt(MAKELPARAM(client.x, client.y));
        // The handler gets screen coordinates, and a null target when no box with a target is
        // under the pointer.
        events_->OnContextMenu(screen, box ? box->target : nullptr);
        return 0;
    }
    case WM_PAGE_FETCHED:
        events_->OnPageFetched(wparam, reinterpret_cast<PageReply*>(lparam));
        return 0;
    case WM_PAGE_DEFERRED:
        events_->OnDeferred(wparam);
        return 0;
    }
    return DefWindowProcW(window_, message, wparam, lparam);
}

void CPageView::ScrollBy(int pixels) {
    RECT client;
    GetClientRect(window_, &client);
    // This is the largest scroll that still shows the bottom margin: content 1000 high in a
    // 600-pixel client gives 408, and a page shorter than the client is clamped to 0 below.
    int most = contentHeight_ + kPageMargin - client.bottom;
    int next = scroll_ + pixels;
    if (next > most) next = most;
    if (next < 0) next = 0;
    if (next == scroll_) return;
    scroll_ = next;
    InvalidateRect(window_, nullptr, FALSE);
}

void CPageView::Paint(HDC target, const RECT& area) {
    RECT client;
    GetClientRect(window_, &client);
    // Drawn off screen first: no flicker while a script changes the page.
    HDC dc = CreateCompatibleDC(target);
    UniqueHandle<GdiObjectTraits> bitmap(CreateCompatibleBitmap(target, client.right > 0 ? client.right : 1,
                                                                 client.bottom > 0 ? client.bottom : 1));
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap.Get());
    UniqueHandle<GdiObjectTraits> background(CreateSolidBrush(kBackground));
    FillRect(dc, &client, static_cast<HBRUSH>(background.Get()));
    {
        CPageFonts fonts(dc);
        SetBkMode(dc, TRANSPARENT);
        UniqueHandle<GdiObjectTraits> buttonFace(CreateSolidBrush(kButtonFace));
        for (const pagemodel::Box& box : boxes_) {
            int y = box.y - scroll_;
            // Boxes wholly above or below the area to repaint are skipped; y is the box top in
            // client coordinates after scrolling.
            if (y + box.height < area.top || y > area.bottom) continue;
            RECT rect = {box.x, y, box.x + box.width, y + box.height};
            HGDIOBJ oldFont = SelectObject(dc, fonts.Font(box.style));
            COLORREF color = kText;
            UINT format = DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX;
            switch (box.style) {
            case pagemodel::TextStyle::Link: color = kLink; break;
            case pagemodel::TextStyle::Image: color = kImageText; break;
            // Buttons get a filled, raised frame with centered text, using the extra width and
            // height that CPageFonts reserved.
            case pagemodel::TextStyle::Button:
                FillRect(dc, &rect, static_cast<HBRUSH>(buttonFace.Get()));
                DrawEdge(dc, &rect, EDGE_RAISED, BF_RECT);
                format = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
                break;
            default: break;
            }
            SetTextColor(dc, color);
            DrawTextW(dc, box.text.c_str(), static_cast<int>(box.text.size()), &rect, format);
            // The old font goes back before the next box, and before the fonts are deleted at the
            // end of the scope.
            SelectObject(dc, oldFont);
        }
    }
    BitBlt(target, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    // The bitmap is deselected before the DC is deleted, and its UniqueHandle then deletes it at
    // function end.
    SelectObject(dc, oldBitmap);
    DeleteDC(dc);
}

}  // namespace pagecontrol
