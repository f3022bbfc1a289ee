/*
 * Hosts an OLE control inside an existing window by subclassing that window. One reference-counted
 * object serves as the control's client site, windowless in-place site and frame. AttachControl
 * creates the host, installs the subclass and in-place activates the control. SubclassProc then
 * routes each message through ProcessMessage, which paints, answers the two registered messages
 * and sends mouse or keyboard input to the control according to a per-kind mode. Paint requests
 * are collapsed into one posted WM_PAINT, drawn through the control's view into a 32-bit canvas
 * and pushed with UpdateLayeredWindow. WM_NCDESTROY detaches everything and drops the host.
 */
#include "framework/AxHostWindowEx.h"

#include <commctrl.h>

#include "framework/Handles.h"

namespace {

// The same id must be passed to SetWindowSubclass and RemoveWindowSubclass.
constexpr UINT_PTR kSubclassId = 0x4158; // "AX"

// WM_SETCURSOR is grouped with mouse input, so it also follows the mouse mode.
bool IsMouseInput(UINT message) {
    return (message >= WM_MOUSEFIRST && message <= 0x20E) || message == WM_SETCURSOR;
}

bool IsKeyboardInput(UINT message) { return message >= WM_KEYFIRST && message <= 0x109; }

// lparam of the set-input message: 1 gives Window, 2 gives Swallow, and any other value, 0
// included, gives Control.
HostInputMode ModeOf(LPARAM value) {
    switch (value) {
    case 1:
        return HostInputMode::Window;
    case 2:
        return HostInputMode::Swallow;
    }
    return HostInputMode::Control;
}

// A memory device context with a top-down 32-bit bitmap selected into it.
class AlphaCanvas {
public:
    // The negative height makes the DIB top-down, so row 0 is the window's top row. count_ is the
    // pixel count; 1155 x 687 gives 793,485 DWORDs.
    AlphaCanvas(HDC screen, int width, int height) : dc_(CreateCompatibleDC(screen)) {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        bitmap_.Reset(CreateDIBSection(screen, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0));
        // The bitmap is selected only if both objects exist; otherwise old_ stays null and the
        // destructor restores nothing.
        if (dc_ && bitmap_) old_ = SelectObject(dc_, bitmap_.Get());
        count_ = static_cast<size_t>(width) * static_cast<size_t>(height);
    }
    // The old object is restored before the bitmap is freed, because GDI will not delete a bitmap
    // that is still selected into a DC.
    ~AlphaCanvas() {
        if (old_) SelectObject(dc_, old_);
        bitmap_.Reset();
        if (dc_) DeleteDC(dc_);
    }
    AlphaCanvas(const AlphaCanvas&) = delete;
    AlphaCanvas& operator=(const AlphaCanvas&) = delete;

    bool Ready() const { return dc_ && bitmap_ && bits_; }
    HDC Dc() const { return dc_; }
    // Every pixel gets the same ARGB value. With AC_SRC_ALPHA its alpha byte decides how opaque
    // the window is wherever the control draws nothing.
    void Fill(DWORD argb) {
        for (size_t i = 0; i < count_; ++i) bits_[i] = argb;
    }

private:
    HDC dc_;
    ScopedGdiObject bitmap_;
    HGDIOBJ old_ = nullptr;
    DWORD* bits_ = nullptr;
    size_t count_ = 0;
};

} // namespace

// Registration returns the same id for the same string in every process; the static stores it on
// the first call.
UINT AtlSetInputMessage() {
    static const UINT message = RegisterWindowMessageW(L"WM_ATLSETINPUT");
    return message;
}

UINT AtlGetControlMessage() {
    static const UINT message = RegisterWindowMessageW(L"WM_ATLGETCONTROL");
    return message;
}

HRESULT CAxHostWindowEx::AttachControl(IUnknown* control, HWND window) {
    if (!control || !IsWindow(window)) return E_INVALIDARG;
    AtlSetInputMessage();
    AtlGetControlMessage();
    // With nothrow, a failed allocation gives null and not an exception.
    auto* host = new (std::nothrow) CAxHostWindowEx(window);
    if (!host) return E_OUTOFMEMORY;
    // The host pointer becomes the subclass data that SubclassProc reads back. If subclassing
    // fails, the host is released without ever touching the window.
    if (!SetWindowSubclass(window, SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(host))) {
        host->Release();
        return E_FAIL;
    }
    HRESULT hr = host->Activate(control);
    // Detach undoes a partial activation: it removes the subclass, drops any interfaces taken and
    // releases the host. The failing code is still returned.
    if (FAILED(hr)) host->Detach();
    return hr;
}

// Only IOleObject is required, and control_ is kept only after that query succeeds. The view and
// windowless interfaces are optional; without them, painting shows only the background and input
// goes to default processing. InitNew runs before in-place activation, and the control gets the
// client rectangle.
HRESULT CAxHostWindowEx::Activate(IUnknown* control) {
    ComPtr<IOleObject> object;
    HRESULT hr = control->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&object));
    if (FAILED(hr)) return hr;
    control_ = ComPtr<IUnknown>(control);
    control->QueryInterface(IID_IViewObject, reinterpret_cast<void**>(&view_));
    hr = object->SetClientSite(static_cast<IOleClientSite*>(this));
    if (FAILED(hr)) return hr;
    ComPtr<IPersistStreamInit> persist;
    if (SUCCEEDED(object.As(persist))) persist->InitNew();
    RECT client;
    GetClientRect(window_, &client);
    hr = object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, static_cast<IOleClientSite*>(this), 0, window_, &client);
    if (FAILED(hr)) return hr;
    control->QueryInterface(IID_IOleInPlaceObjectWindowless, reinterpret_cast<void**>(&windowless_));
    RequestPaint();
    return S_OK;
}

// window_ is copied first because it is cleared before the subclass is removed, so any callback
// during teardown sees no window. Clearing the client site lets the control drop its references to
// the host. Release comes last because it may delete this.
void CAxHostWindowEx::Detach() {
    HWND window = window_;
    if (control_) {
        ComPtr<IOleInPlaceObject> inPlace;
        if (SUCCEEDED(control_.As(inPlace))) inPlace->InPlaceDeactivate();
        ComPtr<IOleObject> object;
        if (SUCCEEDED(control_.As(object))) {
            object->Close(OLECLOSE_NOSAVE);
            object->SetClientSite(nullptr);
        }
    }
    windowless_.Reset();
    view_.Reset();
    control_.Reset();
    window_ = nullptr;
    RemoveWindowSubclass(window, SubclassProc, kSubclassId);
    Release();
}

LRESULT CALLBACK CAxHostWindowEx::SubclassProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                               DWORD_PTR data) {
    auto* host = reinterpret_cast<CAxHostWindowEx*>(data);
    // WM_NCDESTROY is the window's last message: default processing runs first, then Detach.
    // Nothing may touch host afterwards.
    if (message == WM_NCDESTROY) {
        LRESULT result = DefSubclassProc(window, message, wparam, lparam);
        host->Detach();
        return result;
    }
    // The control may call back into the host while it handles a message: keep it alive meanwhile.
    host->AddRef();
    LRESULT result = host->ProcessMessage(message, wparam, lparam);
    host->Release();
    return result;
}

// Order of handling: paint, the two registered messages, mouse and keyboard input by mode, then
// size and erase. Everything else goes to default processing.
LRESULT CAxHostWindowEx::ProcessMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_PAINT) {
        Paint();
        return 0;
    }
    if (message == AtlSetInputMessage()) {
        (wparam ? mouseMode_ : keyboardMode_) = ModeOf(lparam);
        return 0;
    }
    if (message == AtlGetControlMessage()) {
        // The caller gets an AddRef'd pointer and must release it; the result is 0 once no control
        // is attached.
        if (!control_) return 0;
        control_->AddRef();
        return reinterpret_cast<LRESULT>(control_.Get());
    }
    if (IsMouseInput(message)) return ByMode(mouseMode_, message, wparam, lparam);
    if (IsKeyboardInput(message)) return ByMode(keyboardMode_, message, wparam, lparam);
    switch (message) {
    case WM_SIZE:
        // After resizing the control, WM_SIZE still reaches default processing.
        FitControl();
        break;
    case WM_ERASEBKGND:
        // The layered window shows only what Paint pushes.
        return 1;
    }
    return DefSubclassProc(window_, message, wparam, lparam);
}

// Window leaves the message to the window, Swallow drops it with 0, and Control offers it to the
// control.
LRESULT CAxHostWindowEx::ByMode(HostInputMode mode, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (mode) {
    case HostInputMode::Window:
        return DefSubclassProc(window_, message, wparam, lparam);
    case HostInputMode::Swallow:
        return 0;
    case HostInputMode::Control:
        break;
    }
    return ToControl(message, wparam, lparam);
}

LRESULT CAxHostWindowEx::ToControl(UINT message, WPARAM wparam, LPARAM lparam) {
    // Input reaches the control only while it is windowless and in-place active. Only an exact
    // S_OK counts as handled, so S_FALSE falls through to default processing.
    if (windowless_ && inPlaceActive_) {
        LRESULT result = 0;
        if (windowless_->OnWindowMessage(message, wparam, lparam, &result) == S_OK) return result;
    }
    return DefSubclassProc(window_, message, wparam, lparam);
}

void CAxHostWindowEx::FitControl() {
    if (!windowless_ || !window_) return;
    RECT client;
    GetClientRect(window_, &client);
    // Position and clip are both the client rectangle, so the control fills the window.
    windowless_->SetObjectRects(&client, &client);
    RequestPaint();
}

void CAxHostWindowEx::RequestPaint() {
    // paintPending_ allows only one posted WM_PAINT until Paint runs. If posting fails, the flag
    // stays false and the next request tries again.
    if (paintPending_ || !window_) return;
    paintPending_ = PostMessageW(window_, WM_PAINT, 0, 0) != FALSE;
}

void CAxHostWindowEx::Paint() {
    PAINTSTRUCT ps;
    // Begin/EndPaint validate the update region, so the system stops generating WM_PAINT. The flag
    // is cleared before drawing, so a request made during drawing posts a new one.
    BeginPaint(window_, &ps);
    EndPaint(window_, &ps);
    paintPending_ = false;

    RECT rect;
    // The window rectangle in screen coordinates gives both the size and the position
    // UpdateLayeredWindow needs; a zero-sized window is skipped.
    if (!GetWindowRect(window_, &rect)) return;
    SIZE size = {rect.right - rect.left, rect.bottom - rect.top};
    if (size.cx <= 0 || size.cy <= 0) return;
    HDC screen = ::GetDC(nullptr);
    if (!screen) return;
    {
        // The canvas lives in its own block, so its bitmap and DC are freed before the screen DC
        // is released.
        AlphaCanvas canvas(screen, size.cx, size.cy);
        if (canvas.Ready()) {
            canvas.Fill(background_);
            if (view_) view_->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, canvas.Dc(), nullptr, nullptr, nullptr, 0);
            POINT topLeft = {rect.left, rect.top};
            POINT source = {0, 0};
            BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
            UpdateLayeredWindow(window_, screen, &topLeft, &size, canvas.Dc(), &source, 0, &blend, ULW_ALPHA);
        }
    }
    ::ReleaseDC(nullptr, screen);
}

// Every supported IID maps to one of three base pointers; IUnknown shares the client-site pointer,
// so identity stays the same. Each success adds one reference.
HRESULT CAxHostWindowEx::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleClientSite)) {
        *object = static_cast<IOleClientSite*>(this);
    } else if (IsEqualIID(iid, IID_IOleWindow) || IsEqualIID(iid, IID_IOleInPlaceSite) ||
               IsEqualIID(iid, IID_IOleInPlaceSiteEx) || IsEqualIID(iid, IID_IOleInPlaceSiteWindowless)) {
        *object = static_cast<IOleInPlaceSiteWindowless*>(this);
    } else if (IsEqualIID(iid, IID_IOleInPlaceUIWindow) || IsEqualIID(iid, IID_IOleInPlaceFrame)) {
        *object = static_cast<IOleInPlaceFrame*>(this);
    } else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG CAxHostWindowEx::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&refCount_)); }

// The count is read from the decrement and not from the member, so nothing touches the object
// after delete.
ULONG CAxHostWindowEx::Release() {
    LONG count = InterlockedDecrement(&refCount_);
    if (count == 0) delete this;
    return static_cast<ULONG>(count);
}

HRESULT CAxHostWindowEx::GetMoniker(DWORD, DWORD, IMoniker** moniker) {
    if (moniker) *moniker = nullptr;
    return E_NOTIMPL;
}

HRESULT CAxHostWindowEx::GetContainer(IOleContainer** container) {
    if (container) *container = nullptr;
    return E_NOINTERFACE;
}

HRESULT CAxHostWindowEx::GetWindow(HWND* window) {
    if (!window) return E_POINTER;
    *window = window_;
    // After Detach has cleared window_, this reports E_FAIL.
    return window_ ? S_OK : E_FAIL;
}

HRESULT CAxHostWindowEx::OnInPlaceActivate() {
    // inPlaceActive_ decides whether ToControl offers input to the control.
    inPlaceActive_ = true;
    return S_OK;
}

HRESULT CAxHostWindowEx::OnInPlaceActivateEx(BOOL* noRedraw, DWORD) {
    // FALSE asks the control to redraw on activation.
    if (noRedraw) *noRedraw = FALSE;
    inPlaceActive_ = true;
    return S_OK;
}

HRESULT CAxHostWindowEx::OnInPlaceDeactivate() {
    inPlaceActive_ = false;
    return S_OK;
}

HRESULT CAxHostWindowEx::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT position,
                                          LPRECT clip, LPOLEINPLACEFRAMEINFO info) {
    // The outputs are nulled first, so a failure leaves them null. The frame is the host itself,
    // AddRef'd for the caller. There is no document window and there are no accelerators.
    if (frame) *frame = nullptr;
    if (document) *document = nullptr;
    if (!frame || !document || !position || !clip || !info) return E_POINTER;
    if (!window_) return E_UNEXPECTED;
    *frame = static_cast<IOleInPlaceFrame*>(this);
    AddRef();
    GetClientRect(window_, position);
    *clip = *position;
    info->cb = sizeof(OLEINPLACEFRAMEINFO);
    info->fMDIApp = FALSE;
    info->hwndFrame = window_;
    info->haccel = nullptr;
    info->cAccelEntries = 0;
    return S_OK;
}

HRESULT CAxHostWindowEx::OnPosRectChange(LPCRECT) {
    // The control always covers the window.
    FitControl();
    return S_OK;
}

HRESULT CAxHostWindowEx::GetCapture() { return hasCapture_ ? S_OK : S_FALSE; }

HRESULT CAxHostWindowEx::SetCapture(BOOL capture) {
    if (!window_) return E_UNEXPECTED;
    // hasCapture_ records the control's request. Capture is released only if this window still
    // holds it.
    if (capture) {
        ::SetCapture(window_);
    } else if (hasCapture_ && ::GetCapture() == window_) {
        ::ReleaseCapture();
    }
    hasCapture_ = capture != FALSE;
    return S_OK;
}

HRESULT CAxHostWindowEx::SetFocus(BOOL focus) {
    // Losing focus only updates the flag; focus is not moved elsewhere.
    hasFocus_ = focus != FALSE;
    if (focus && window_) ::SetFocus(window_);
    return S_OK;
}

HRESULT CAxHostWindowEx::GetDC(LPCRECT, DWORD, HDC* dc) {
    if (!dc) return E_POINTER;
    *dc = window_ ? ::GetDC(window_) : nullptr;
    return *dc ? S_OK : E_FAIL;
}

HRESULT CAxHostWindowEx::ReleaseDC(HDC dc) {
    ::ReleaseDC(window_, dc);
    return S_OK;
}

HRESULT CAxHostWindowEx::InvalidateRect(LPCRECT, BOOL) {
    // The rectangle and erase flag are ignored; the whole window is redrawn through the coalesced
    // paint.
    RequestPaint();
    return S_OK;
}

HRESULT CAxHostWindowEx::InvalidateRgn(HRGN, BOOL) {
    RequestPaint();
    return S_OK;
}

HRESULT CAxHostWindowEx::OnDefWindowMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
    if (!result) return E_POINTER;
    *result = window_ ? DefWindowProcW(window_, message, wparam, lparam) : 0;
    return S_OK;
}
