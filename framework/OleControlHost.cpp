/*
 * Hosts one OLE control in a child window of its own class. CreateControl makes the window,
 * creates the control in process, gives it a CSite as client site and activates it in place over
 * the client area. The CSite answers the control's container calls through a raw pointer back to
 * the host, and both WM_SIZE and OnPosRectChange refit the control to the client area.
 * DestroyControl runs at WM_DESTROY, on a failed creation and in the destructor. It unadvises
 * event sinks, deactivates and closes the control and cuts the site loose, so a second call finds
 * nothing left to do.
 */
#include "framework/OleControlHost.h"

namespace {

constexpr wchar_t kHostClass[] = L"MorvaneControlHost";

} // namespace

// The control's view of its container: client site, in-place site and frame in one object. It lives
// as long as the control holds it; Detach cuts it off from a host window that is going away.
class COleControlHost::CSite final : public IOleClientSite, public IOleInPlaceSite, public IOleInPlaceFrame {
public:
    // host_ is a plain pointer: the site does not keep the host alive, and the host clears it
    // through Detach.
    explicit CSite(COleControlHost* host) : host_(host) {}

    void Detach() { host_ = nullptr; }
    bool InPlaceActive() const { return inPlaceActive_; }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        // IOleWindow is reachable through both the in-place site and the frame, so one base must
        // be named for the cast. Both share this class's single GetWindow. Every successful answer
        // adds a reference.
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleClientSite)) {
            *object = static_cast<IOleClientSite*>(this);
        } else if (IsEqualIID(iid, IID_IOleWindow) || IsEqualIID(iid, IID_IOleInPlaceSite)) {
            *object = static_cast<IOleInPlaceSite*>(this);
        } else if (IsEqualIID(iid, IID_IOleInPlaceUIWindow) || IsEqualIID(iid, IID_IOleInPlaceFrame)) {
            *object = static_cast<IOleInPlaceFrame*>(this);
        } else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refCount_)); }
    // The count starts at 1 for the host's reference, which DestroyControl gives back. The
    // control's references keep the site alive after that.
    ULONG STDMETHODCALLTYPE Release() override {
        LONG count = InterlockedDecrement(&refCount_);
        if (count == 0) delete this;
        return static_cast<ULONG>(count);
    }

    // IOleClientSite: nothing is stored, there is no container document.
    HRESULT STDMETHODCALLTYPE SaveObject() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** moniker) override {
        if (moniker) *moniker = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** container) override {
        if (container) *container = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IOleWindow (of both the in-place site and the frame): the host window.
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
        if (!window) return E_POINTER;
        *window = host_ ? host_->m_hWnd : nullptr;
        // After Detach, or before the host window exists, the control gets a null window and
        // E_FAIL.
        return *window ? S_OK : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IOleInPlaceSite
    HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return host_ && host_->m_hWnd ? S_OK : S_FALSE; }
    // Read by COleControlHost::IsInPlaceActive.
    HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override {
        inPlaceActive_ = true;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnUIActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                               LPRECT position, LPRECT clip, LPOLEINPLACEFRAMEINFO info) override {
        // The outputs are nulled first so that every failure return leaves the caller with no
        // dangling pointers. document stays null because there is no separate document window.
        if (frame) *frame = nullptr;
        if (document) *document = nullptr;
        if (!frame || !document || !position || !clip || !info) return E_POINTER;
        if (!host_ || !host_->m_hWnd) return E_UNEXPECTED;
        *frame = static_cast<IOleInPlaceFrame*>(this);
        AddRef();
        // The position and the clip rectangle are both the host's whole client area, in the host
        // window's coordinates.
        GetClientRect(host_->m_hWnd, position);
        *clip = *position;
        info->cb = sizeof(OLEINPLACEFRAMEINFO);
        info->fMDIApp = FALSE;
        // The frame window reported is the top-level window that contains the host.
        info->hwndFrame = GetAncestor(host_->m_hWnd, GA_ROOT);
        info->haccel = nullptr;
        info->cAccelEntries = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override {
        inPlaceActive_ = false;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT rect) override {
        // The control always covers the host window; a wish for another place is answered with that.
        if (host_) host_->FitControl();
        return S_OK;
    }

    // IOleInPlaceUIWindow and IOleInPlaceFrame: no menus, tool space or status bar.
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
    ~CSite() = default;

    // The initial 1 is the reference held in COleControlHost::site_.
    volatile LONG refCount_ = 1;
    COleControlHost* host_;
    bool inPlaceActive_ = false;
};

// Tears the control down even when the window never received WM_DESTROY.
COleControlHost::~COleControlHost() { DestroyControl(); }

bool COleControlHost::CreateControl(REFCLSID clsid, HWND parent, const RECT& rect, UINT id, DWORD style) {
    // One control per object: a second call fails while a window or control exists.
    if (m_hWnd || control_) return false;
    if (!RegisterWindowClass(kHostClass)) return false;
    // The control's own window is a child of ours: our painting must leave it alone.
    if (!CreateEx(0, kHostClass, L"", style | WS_CLIPCHILDREN, rect, parent, id)) return false;

    // The site exists before the control so that SetClientSite and DoVerb can be given it. On any
    // failure below, DestroyControl releases it.
    site_ = new CSite(this);
    ComPtr<IOleObject> object;
    HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                                  reinterpret_cast<void**>(&object));
    if (SUCCEEDED(hr)) {
        // control_ keeps the control's IUnknown. If this query fails, control_ stays empty and the
        // check below still catches it.
        object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&control_));
        hr = object->SetClientSite(static_cast<IOleClientSite*>(site_));
    }
    if (SUCCEEDED(hr)) {
        ComPtr<IPersistStreamInit> persist;
        // Controls that support IPersistStreamInit start from a fresh state; the result of InitNew
        // is not checked.
        if (SUCCEEDED(object.As(persist))) persist->InitNew();
        RECT client;
        GetClientRect(m_hWnd, &client);
        // In-place activation over the client rectangle, during which the control calls back into
        // the site for its window and context.
        hr = object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, static_cast<IOleClientSite*>(site_), 0,
                            m_hWnd, &client);
    }
    // The control is torn down before its window. The WM_DESTROY that DestroyWindow sends runs
    // DestroyControl again, which then has nothing left to release.
    if (FAILED(hr) || !control_) {
        DestroyControl();
        DestroyWindow();
        return false;
    }
    return true;
}

// Needs a created control that offers connection points. Only a connection whose Advise succeeds
// is kept for DestroyControl to undo.
bool COleControlHost::ConnectEvents(REFIID eventsIid, IUnknown* sink) {
    if (!control_ || !sink) return false;
    ComPtr<IConnectionPointContainer> container;
    if (FAILED(control_.As(container))) return false;
    Connection connection;
    if (FAILED(container->FindConnectionPoint(eventsIid, &connection.point))) return false;
    if (FAILED(connection.point->Advise(sink, &connection.cookie))) return false;
    connections_.push_back(std::move(connection));
    return true;
}

// A change of size reaches WindowProc as WM_SIZE, which refits the control.
BOOL COleControlHost::MoveWindow(const RECT& rect, BOOL repaint) {
    if (!m_hWnd) return FALSE;
    return ::MoveWindow(m_hWnd, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, repaint);
}

// S_FALSE (not handled) when there is no control or it lacks IOleInPlaceActiveObject.
HRESULT COleControlHost::TranslateAccelerator(MSG* message) {
    ComPtr<IOleInPlaceActiveObject> active;
    if (!control_ || FAILED(control_.As(active))) return S_FALSE;
    return active->TranslateAccelerator(message);
}

bool COleControlHost::IsInPlaceActive() const { return site_ && site_->InPlaceActive(); }

void COleControlHost::DestroyControl() {
    // Sinks are unadvised first, while the control is still alive, using the cookies Advise
    // returned.
    for (Connection& connection : connections_) connection.point->Unadvise(connection.cookie);
    connections_.clear();
    if (control_) {
        ComPtr<IOleInPlaceObject> inPlace;
        // Deactivates, closes without saving, then takes the client site away before the host
        // drops its own reference to the control.
        if (SUCCEEDED(control_.As(inPlace))) inPlace->InPlaceDeactivate();
        ComPtr<IOleObject> object;
        if (SUCCEEDED(control_.As(object))) {
            object->Close(OLECLOSE_NOSAVE);
            object->SetClientSite(nullptr);
        }
        control_.Reset();
    }
    if (site_) {
        // Detach comes before Release because the control may still hold site references. Later
        // calls through them find no host: GetWindow fails, CanInPlaceActivate says S_FALSE, and
        // OnPosRectChange does nothing. Nulling site_ makes a repeat call a no-op.
        site_->Detach();
        site_->Release();
        site_ = nullptr;
    }
}

void COleControlHost::FitControl() {
    ComPtr<IOleInPlaceObject> inPlace;
    // Returns quietly with no window, no control, or a control without IOleInPlaceObject.
    if (!m_hWnd || !control_ || FAILED(control_.As(inPlace))) return;
    RECT client;
    GetClientRect(m_hWnd, &client);
    // The client rectangle serves as both the object's position and its clip.
    inPlace->SetObjectRects(&client, &client);
}

LRESULT COleControlHost::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    // WM_SIZE is fully handled here and never reaches Default.
    case WM_SIZE:
        FitControl();
        return 0;
    case WM_ERASEBKGND:
        // The control paints all of the window.
        if (control_) return 1;
        break;
    case WM_DESTROY:
        // The control is torn down while the window still exists; Default then runs as well.
        DestroyControl();
        break;
    }
    return Default(message, wparam, lparam);
}
