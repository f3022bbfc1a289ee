/*
 * Keeps a mutex-guarded, process-wide map from window handle to CWnd, and routes every message of
 * registered or subclassed windows through StaticWindowProc to the object's virtual WindowProc. An
 * object is attached by the first message that arrives while CreateEx runs, or by SubclassWindow.
 * It is detached at WM_NCDESTROY, before PostNcDestroy runs.
 */
#include "framework/Wnd.h"

#include <mutex>
#include <unordered_map>

#include "framework/WinApp.h"

namespace {

std::mutex& MapLock() {
    static std::mutex lock;
    return lock;
}

std::unordered_map<HWND, CWnd*>& WindowMap() {
    static std::unordered_map<HWND, CWnd*> map;
    return map;
}

// The object whose window this thread is creating: some messages (WM_GETMINMAXINFO) arrive before
// WM_NCCREATE brings the creation parameter.
thread_local CWnd* windowBeingCreated = nullptr;

} // namespace

CWnd::~CWnd() {
    if (m_hWnd) {
        // The window outlives no object: destroy it, but without calling back into a half-destroyed
        // object.
        HWND window = m_hWnd;
        Detach();
        ::DestroyWindow(window);
    }
}

bool CWnd::RegisterWindowClass(const wchar_t* className, UINT classStyle, HBRUSH background, HICON icon) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW existing = {sizeof(existing)};
    // A name already registered counts as success only when its windows go to StaticWindowProc,
    // since another class of that name would never reach a CWnd.
    if (GetClassInfoExW(instance, className, &existing)) return existing.lpfnWndProc == StaticWindowProc;
    WNDCLASSEXW wc = {sizeof(wc)};
    wc.style = classStyle;
    wc.lpfnWndProc = StaticWindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.hIcon = icon;
    wc.lpszClassName = className;
    return RegisterClassExW(&wc) != 0;
}

bool CWnd::CreateEx(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style,
                    const RECT& rect, HWND parent, UINT childId) {
    if (m_hWnd) return false;
    // For child windows the menu parameter carries the control id; top-level windows get no menu.
    HMENU menuOrId = (style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(childId)) : nullptr;
    // Saves the outer value, so creating a window while another's creation messages are being
    // handled restores it afterwards.
    CWnd* outer = windowBeingCreated;
    windowBeingCreated = this;
    HWND window = CreateWindowExW(exStyle, className, title, style, rect.left, rect.top,
                                  rect.right - rect.left, rect.bottom - rect.top, parent, menuOrId,
                                  GetModuleHandleW(nullptr), this);
    windowBeingCreated = outer;
    // Success also requires that StaticWindowProc attached this object to the new handle.
    return window != nullptr && m_hWnd == window;
}

CWnd* CWnd::FromHandle(HWND window) {
    std::lock_guard<std::mutex> guard(MapLock());
    auto found = WindowMap().find(window);
    return found == WindowMap().end() ? nullptr : found->second;
}

BOOL CWnd::DestroyWindow() {
    return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
    return Default(message, wparam, lparam);
}

LRESULT CWnd::Default(UINT message, WPARAM wparam, LPARAM lparam) {
    if (previousProc_) return CallWindowProcW(previousProc_, m_hWnd, message, wparam, lparam);
    return DefWindowProcW(m_hWnd, message, wparam, lparam);
}

bool CWnd::SubclassWindow(HWND window) {
    // Refuses when this object already has a window or the window already belongs to a CWnd.
    if (m_hWnd || !window || FromHandle(window)) return false;
    Attach(window);
    previousProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(StaticWindowProc)));
    // SetWindowLongPtrW returns the previous procedure, so null means the replacement failed.
    if (!previousProc_) {
        Detach();
        return false;
    }
    return true;
}

void CWnd::Attach(HWND window) {
    m_hWnd = window;
    std::lock_guard<std::mutex> guard(MapLock());
    WindowMap()[window] = this;
}

void CWnd::Detach() {
    if (previousProc_) {
        // The window goes on with its own class's procedure.
        SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProc_));
        previousProc_ = nullptr;
    }
    {
        std::lock_guard<std::mutex> guard(MapLock());
        WindowMap().erase(m_hWnd);
    }
    m_hWnd = nullptr;
}

LRESULT CALLBACK CWnd::StaticWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    CWnd* self = FromHandle(window);
    // A handle not yet in the map belongs either to the window this thread is creating or to no
    // CWnd at all.
    if (!self) {
        self = windowBeingCreated;
        if (!self && message == WM_NCCREATE) {
            self = static_cast<CWnd*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
        }
        if (!self) return DefWindowProcW(window, message, wparam, lparam);
        // Cleared at once so no other unmapped window on this thread is attached to the same
        // object.
        windowBeingCreated = nullptr;
        self->Attach(window);
    }
    LRESULT result = self->WindowProc(message, wparam, lparam);
    // Detach follows the object's own WM_NCDESTROY handling and precedes PostNcDestroy, which may
    // delete the object.
    if (message == WM_NCDESTROY) {
        self->Detach();
        CWinApp* app = CWinApp::Current();
        if (app && app->m_pMainWnd == self) {
            // The application ends with its main window.
            app->m_pMainWnd = nullptr;
            PostQuitMessage(0);
        }
        self->PostNcDestroy();
    }
    return result;
}
