#pragma once
// Hosts one windowless ActiveX control in an existing layered window and paints it with per-pixel
// alpha through UpdateLayeredWindow. The host takes the window's messages before the window's own
// procedure (which it keeps as the previous procedure): it paints, hands the control to whoever asks
// with "WM_ATLGETCONTROL", and routes mouse and keyboard input by the modes set with
// "WM_ATLSETINPUT" (wParam nonzero: the mouse mode, zero: the keyboard mode; lParam the mode).
#include <windows.h>
#include <ocidl.h>
#include <oleidl.h>

#include "framework/ComPtr.h"

// The registered messages the host answers.
UINT AtlSetInputMessage();   // "WM_ATLSETINPUT"
UINT AtlGetControlMessage(); // "WM_ATLGETCONTROL": the control's IUnknown with a reference added, or 0

// How a kind of input is routed.
enum class HostInputMode : int {
    Control = 0,  // the host's own processing: the windowless control gets it
    Window = 1,   // the window's previous procedure gets it
    Swallow = 2,  // nobody gets it
};

class CAxHostWindowEx final : public IOleClientSite, public IOleInPlaceSiteWindowless, public IOleInPlaceFrame {
public:
    // Puts control into window, in-place active without a window of its own, over the window's
    // client area. The host lives until the window is destroyed; it then deactivates and releases
    // the control.
    static HRESULT AttachControl(IUnknown* control, HWND window);

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IOleClientSite
    HRESULT STDMETHODCALLTYPE SaveObject() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** moniker) override;
    HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** container) override;
    HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IOleWindow
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override;
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IOleInPlaceSite, IOleInPlaceSiteEx
    HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return window_ ? S_OK : S_FALSE; }
    HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override;
    HRESULT STDMETHODCALLTYPE OnUIActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                               LPRECT position, LPRECT clip, LPOLEINPLACEFRAMEINFO info) override;
    HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override;
    HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT) override;
    HRESULT STDMETHODCALLTYPE OnInPlaceActivateEx(BOOL* noRedraw, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE OnInPlaceDeactivateEx(BOOL) override { return OnInPlaceDeactivate(); }
    HRESULT STDMETHODCALLTYPE RequestUIActivate() override { return S_OK; }

    // IOleInPlaceSiteWindowless
    HRESULT STDMETHODCALLTYPE CanWindowlessActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetCapture() override;
    HRESULT STDMETHODCALLTYPE SetCapture(BOOL capture) override;
    HRESULT STDMETHODCALLTYPE GetFocus() override { return hasFocus_ ? S_OK : S_FALSE; }
    HRESULT STDMETHODCALLTYPE SetFocus(BOOL focus) override;
    HRESULT STDMETHODCALLTYPE GetDC(LPCRECT, DWORD, HDC* dc) override;
    HRESULT STDMETHODCALLTYPE ReleaseDC(HDC dc) override;
    HRESULT STDMETHODCALLTYPE InvalidateRect(LPCRECT, BOOL) override;
    HRESULT STDMETHODCALLTYPE InvalidateRgn(HRGN, BOOL) override;
    HRESULT STDMETHODCALLTYPE ScrollRect(INT, INT, LPCRECT, LPCRECT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE AdjustRect(LPRECT) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnDefWindowMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;

    // IOleInPlaceUIWindow, IOleInPlaceFrame: no menus, tool space or status bar.
    HRESULT STDMETHODCALLTYPE GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
    HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
    HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

private:
    explicit CAxHostWindowEx(HWND window) : window_(window) {}
    ~CAxHostWindowEx() = default;

    static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id,
                                         DWORD_PTR data);
    LRESULT ProcessMessage(UINT message, WPARAM wparam, LPARAM lparam);
    // The host's own handling of input: the windowless control first, then the window.
    LRESULT ToControl(UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT ByMode(HostInputMode mode, UINT message, WPARAM wparam, LPARAM lparam);
    HRESULT Activate(IUnknown* control);
    void FitControl();
    void RequestPaint();
    void Paint();
    void Detach();

    volatile LONG refCount_ = 1; // the window's
    HWND window_;
    ComPtr<IUnknown> control_;
    ComPtr<IViewObject> view_;
    ComPtr<IOleInPlaceObjectWindowless> windowless_;
    HostInputMode mouseMode_ = HostInputMode::Control;
    HostInputMode keyboardMode_ = HostInputMode::Control;
    bool paintPending_ = false;
    bool inPlaceActive_ = false;
    bool hasCapture_ = false;
    bool hasFocus_ = false;
    COLORREF background_ = 0; // with alpha 0: the desktop shows where the control draws nothing
};
