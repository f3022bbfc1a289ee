#pragma once
// The base of every window of the client: one object per window, messages dispatched to the virtual
// WindowProc, keystrokes offered to PreTranslateMessage by the application's message loop.
#include <windows.h>

class CWnd {
public:
    CWnd() = default;
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // Registers a window class whose windows are driven by CWnd objects. Registering a name twice
    // is harmless.
    static bool RegisterWindowClass(const wchar_t* className, UINT classStyle = CS_DBLCLKS,
                                    HBRUSH background = nullptr, HICON icon = nullptr);

    // Creates a top-level window (parent null) or a child window (WS_CHILD, parent given, id in
    // childId) of a class registered with RegisterWindowClass.
    bool CreateEx(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style,
                  const RECT& rect, HWND parent, UINT childId = 0);

    // The object behind one of our windows, or null for windows we do not drive.
    static CWnd* FromHandle(HWND window);

    HWND GetSafeHwnd() const { return m_hWnd; }
    BOOL ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
    BOOL UpdateWindow() { return ::UpdateWindow(m_hWnd); }
    BOOL DestroyWindow();
    LRESULT SendMessage(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
        return ::SendMessageW(m_hWnd, message, wparam, lparam);
    }
    BOOL PostMessage(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
        return ::PostMessageW(m_hWnd, message, wparam, lparam);
    }

    // Offered every message the loop takes for this window or one of its children before it is
    // dispatched; true means handled (it is then not dispatched).
    virtual BOOL PreTranslateMessage(MSG* message) { return FALSE; }

    HWND m_hWnd = nullptr;

protected:
    // One switch over the messages the window handles; everything else goes to Default.
    virtual LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT Default(UINT message, WPARAM wparam, LPARAM lparam);
    // Called after the window is gone (WM_NCDESTROY); windows that delete themselves do it here.
    virtual void PostNcDestroy() {}

private:
    static LRESULT CALLBACK StaticWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    void Attach(HWND window);
    void Detach();

    // Set for windows of a class we did not register (dialogs): Default calls the class's own
    // procedure instead of DefWindowProcW.
    WNDPROC previousProc_ = nullptr;

protected:
    // Drives an existing window of another class from this object: its messages reach WindowProc
    // and Default passes them on to the class's procedure.
    bool SubclassWindow(HWND window);
};
