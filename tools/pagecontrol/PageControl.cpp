/*
 * Implements the embeddable browser object: a single COM object with one reference count, reached
 * through its OLE object, in-place, active-object, connection-point container and IWebBrowser2
 * interfaces. A host first calls SetClientSite, which picks up the site's IDocHostUIHandler and
 * host flags. DoVerb then activates the control in place. That creates the view window inside the
 * site's window and starts any fetch requested before the window existed. UI activation registers
 * the control with the frame and lets the UI handler show its UI. Close, InPlaceDeactivate and the
 * destructor take this down in reverse order. Event sinks connect through the one
 * DWebBrowserEvents2 connection point.
 */
#include "tools/pagecontrol/PageControl.h"

#include <olectl.h>

namespace pagecontrol {
namespace {

// The command group a browser names when it offers a keystroke to its host (mshtml's CGID_MSHTML);
// mingw declares it but its import libraries do not define it.
constexpr GUID kCommandGroupMshtml = {0xDE4BA900, 0x59CA, 0x11CF, {0x95, 0x92, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

}  // namespace

// control holds the new object only across QueryInterface; the caller keeps the reference that
// QueryInterface hands out.
HRESULT CreatePageControl(REFIID iid, void** object) {
    ComPtr<IOleObject> control;
    control.Attach(new CPageControl);
    return control->QueryInterface(iid, object);
}

CPageControl::CPageControl() : view_(this) {
    // The connection point receives the container pointer and is owned by the control, which
    // releases it in the destructor.
    events_ = new CEventConnectionPoint(static_cast<IConnectionPointContainer*>(this));
}

CPageControl::~CPageControl() {
    // The document is left first, ending its scripts while the window still exists. Detach comes
    // before Release, because a client may still hold the connection point it got from
    // FindConnectionPoint.
    LeaveDocument();
    view_.Destroy();
    events_->Detach();
    events_->Release();
}

HRESULT CPageControl::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    // IUnknown is always answered with the IOleObject pointer, which keeps the object's COM
    // identity the same for every query.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleObject)) {
        *object = static_cast<IOleObject*>(this);
    } else if (IsEqualIID(iid, IID_IOleWindow) || IsEqualIID(iid, IID_IOleInPlaceObject)) {
        *object = static_cast<IOleInPlaceObject*>(this);
    } else if (IsEqualIID(iid, IID_IOleInPlaceActiveObject)) {
        *object = static_cast<IOleInPlaceActiveObject*>(this);
    } else if (IsEqualIID(iid, IID_IConnectionPointContainer)) {
        *object = static_cast<IConnectionPointContainer*>(this);
    } else if (IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, IID_IWebBrowser) ||
               IsEqualIID(iid, IID_IWebBrowserApp) || IsEqualIID(iid, IID_IWebBrowser2)) {
        *object = static_cast<IWebBrowser2*>(this);
    } else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

// Every interface shares this one count, and the object deletes itself when the count reaches
// zero.
ULONG CPageControl::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&refCount_)); }

ULONG CPageControl::Release() {
    LONG count = InterlockedDecrement(&refCount_);
    if (count == 0) delete this;
    return static_cast<ULONG>(count);
}

// --- IOleObject ---------------------------------------------------------------------------------

HRESULT CPageControl::SetClientSite(IOleClientSite* site) {
    site_ = ComPtr<IOleClientSite>(site);
    uiHandler_.Reset();
    // If the query fails, uiHandler_ stays empty and every handler callback below is skipped.
    if (site) site->QueryInterface(IID_IDocHostUIHandler, reinterpret_cast<void**>(&uiHandler_));
    // A browser asks its new site at once how to show pages.
    AskHostInfo();
    return S_OK;
}

void CPageControl::AskHostInfo() {
    if (!uiHandler_) return;
    // cbSize must be set before the call. The flags are kept only on success, and CoTaskMemFree
    // also frees the strings the handler allocated (it is a no-op on null).
    DOCHOSTUIINFO info = {sizeof(info)};
    if (SUCCEEDED(uiHandler_->GetHostInfo(&info))) hostFlags_ = info.dwFlags;
    CoTaskMemFree(info.pchHostCss);
    CoTaskMemFree(info.pchHostNS);
}

HRESULT CPageControl::GetClientSite(IOleClientSite** site) {
    if (!site) return E_POINTER;
    *site = site_.Get();
    // The caller receives its own reference.
    if (*site) (*site)->AddRef();
    return S_OK;
}

HRESULT CPageControl::SetHostNames(LPCOLESTR, LPCOLESTR) { return S_OK; }

HRESULT CPageControl::Close(DWORD) {
    // self keeps the object alive if a site callback during teardown drops the last outside
    // reference.
    ComPtr<IOleObject> self(this);
    // After this, the tag held by a fetch already under way no longer equals fetchTag_.
    ++fetchTag_;
    busy_ = false;
    InPlaceDeactivate();
    LeaveDocument();
    return S_OK;
}

HRESULT CPageControl::SetMoniker(DWORD, IMoniker*) { return E_NOTIMPL; }

HRESULT CPageControl::GetMoniker(DWORD, DWORD, IMoniker** moniker) {
    if (moniker) *moniker = nullptr;
    return E_NOTIMPL;
}

HRESULT CPageControl::InitFromData(IDataObject*, BOOL, DWORD) { return E_NOTIMPL; }

HRESULT CPageControl::GetClipboardData(DWORD, IDataObject** data) {
    if (data) *data = nullptr;
    return E_NOTIMPL;
}

HRESULT CPageControl::DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND parent, LPCRECT position) {
    // A site passed with the verb is adopted only when none was set before.
    if (site && !site_) SetClientSite(site);
    switch (verb) {
    // These verbs make the control UI-active; OLEIVERB_INPLACEACTIVATE only creates the window,
    // and OLEIVERB_HIDE hides it without destroying it.
    case OLEIVERB_PRIMARY:
    case OLEIVERB_SHOW:
    case OLEIVERB_UIACTIVATE:
        return ActivateInPlace(true, parent, position);
    case OLEIVERB_INPLACEACTIVATE:
        return ActivateInPlace(false, parent, position);
    case OLEIVERB_HIDE:
        if (view_.Handle()) ShowWindow(view_.Handle(), SW_HIDE);
        return S_OK;
    default:
        return OLEOBJ_S_INVALIDVERB;
    }
}

HRESULT CPageControl::ActivateInPlace(bool uiActivate, HWND parent, LPCRECT position) {
    // The window and site bookkeeping are set up only on the first activation; later calls can
    // only raise the control to UI-active.
    if (!view_.Handle()) {
        if (!site_) return E_UNEXPECTED;
        ComPtr<IOleInPlaceSite> inPlaceSite;
        if (FAILED(site_->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&inPlaceSite)))) {
            return E_NOINTERFACE;
        }
        // Only exactly S_OK permits activation; S_FALSE refuses it.
        if (inPlaceSite->CanInPlaceActivate() != S_OK) return E_FAIL;
        inPlaceSite->OnInPlaceActivate();
        HWND siteWindow = nullptr;
        if (SUCCEEDED(inPlaceSite->GetWindow(&siteWindow)) && siteWindow) parent = siteWindow;
        ComPtr<IOleInPlaceFrame> frame;
        ComPtr<IOleInPlaceUIWindow> document;
        RECT place = {}, clip = {};
        OLEINPLACEFRAMEINFO info = {sizeof(info)};
        // The site's own rectangle replaces any position passed in. With neither, the window is
        // 300 by 200.
        if (SUCCEEDED(inPlaceSite->GetWindowContext(&frame, &document, &place, &clip, &info))) {
            position = &place;
        }
        RECT rect = position ? *position : RECT{0, 0, 300, 200};
        if (!parent || !view_.Create(parent, rect)) {
            // OnInPlaceDeactivate balances the OnInPlaceActivate already sent, so the site does
            // not believe the control is active.
            inPlaceSite->OnInPlaceDeactivate();
            return E_FAIL;
        }
        inPlaceSite_ = inPlaceSite;
        frame_ = frame;
        // Shows the current document's tree, or an empty view when no document has been loaded
        // yet.
        view_.Show(document_ ? &document_->Root() : nullptr);
        if (site_) site_->ShowObject();
        // A navigation requested before the window existed is started now with the request stored
        // at the time.
        if (pendingStart_) {
            pendingStart_ = false;
            StartFetch(pendingRequest_, announceFetch_);
        }
    }
    // UI activation happens once, and only after in-place activation has recorded a site.
    if (uiActivate && !uiActive_ && inPlaceSite_) {
        uiActive_ = true;
        inPlaceSite_->OnUIActivate();
        if (frame_) frame_->SetActiveObject(static_cast<IOleInPlaceActiveObject*>(this), L"");
        if (uiHandler_) {
            uiHandler_->ShowUI(DOCHOSTUITYPE_BROWSE, static_cast<IOleInPlaceActiveObject*>(this), nullptr,
                               frame_.Get(), nullptr);
        }
        // Focus goes to the view so that keystrokes reach the control.
        SetFocus(view_.Handle());
    }
    return S_OK;
}

HRESULT CPageControl::EnumVerbs(IEnumOLEVERB** verbs) {
    if (verbs) *verbs = nullptr;
    return E_NOTIMPL;
}

HRESULT CPageControl::Update() { return S_OK; }
HRESULT CPageControl::IsUpToDate() { return S_OK; }

HRESULT CPageControl::GetUserClassID(CLSID* clsid) {
    if (!clsid) return E_POINTER;
    *clsid = CLSID_WebBrowser;
    return S_OK;
}

HRESULT CPageControl::GetUserType(DWORD, LPOLESTR* type) {
    if (type) *type = nullptr;
    // OLE_S_USEREG tells the caller to read the user type from the registry.
    return OLE_S_USEREG;
}

HRESULT CPageControl::SetExtent(DWORD aspect, SIZEL* size) {
    if (!size) return E_POINTER;
    // Only the content aspect is kept; extent_ is what GetExtent hands back.
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    extent_ = *size;
    return S_OK;
}

HRESULT CPageControl::GetExtent(DWORD aspect, SIZEL* size) {
    if (!size) return E_POINTER;
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    *size = extent_;
    return S_OK;
}

HRESULT CPageControl::Advise(IAdviseSink*, DWORD* connection) {
    if (connection) *connection = 0;
    return E_NOTIMPL;
}

HRESULT CPageControl::Unadvise(DWORD) { return E_NOTIMPL; }

HRESULT CPageControl::EnumAdvise(IEnumSTATDATA** advise) {
    if (advise) *advise = nullptr;
    return E_NOTIMPL;
}

HRESULT CPageControl::GetMiscStatus(DWORD, DWORD* status) {
    if (!status) return E_POINTER;
    *status = OLEMISC_SETCLIENTSITEFIRST | OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_INSIDEOUT |
              OLEMISC_CANTLINKINSIDE | OLEMISC_RECOMPOSEONRESIZE;
    return S_OK;
}

HRESULT CPageControl::SetColorScheme(LOGPALETTE*) { return E_NOTIMPL; }

// --- IOleInPlaceObject ----------------------------------------------------------------------------

HRESULT CPageControl::GetWindow(HWND* window) {
    if (!window) return E_POINTER;
    *window = view_.Handle();
    // Without a window the result is null with E_FAIL.
    return *window ? S_OK : E_FAIL;
}

HRESULT CPageControl::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }

HRESULT CPageControl::InPlaceDeactivate() {
    if (!view_.Handle()) return S_OK;
    ComPtr<IOleObject> self(this);
    // Order matters: UI deactivation still needs frame_ and inPlaceSite_. inPlaceSite_ is moved
    // out before the site is notified, so if the site re-enters, the window is already gone and
    // the call returns at once.
    UIDeactivate();
    view_.Destroy();
    ComPtr<IOleInPlaceSite> site = std::move(inPlaceSite_);
    frame_.Reset();
    if (site) site->OnInPlaceDeactivate();
    return S_OK;
}

HRESULT CPageControl::UIDeactivate() {
    if (!uiActive_) return S_OK;
    // The flag is cleared before any callback, so a re-entrant UIDeactivate returns at once.
    uiActive_ = false;
    if (uiHandler_) uiHandler_->HideUI();
    if (frame_) frame_->SetActiveObject(nullptr, nullptr);
    if (inPlaceSite_) inPlaceSite_->OnUIDeactivate(FALSE);
    return S_OK;
}

HRESULT CPageControl::SetObjectRects(LPCRECT position, LPCRECT) {
    if (!position) return E_POINTER;
    // Before the window exists the rectangle is dropped; the clip rectangle is always ignored.
    if (view_.Handle()) {
        MoveWindow(view_.Handle(), position->left, position->top, position->right - position->left,
                   position->bottom - position->top, TRUE);
    }
    return S_OK;
}

HRESULT CPageControl::ReactivateAndUndo() { return INPLACE_E_NOTUNDOABLE; }

// --- IOleInPlaceActiveObject ----------------------------------------------------------------------

HRESULT CPageControl::TranslateAccelerator(LPMSG message) {
    if (!message) return E_INVALIDARG;
    // Only keyboard messages are considered; anything else gets S_FALSE without asking the host.
    if (message->message < WM_KEYFIRST || message->message > WM_KEYLAST) return S_FALSE;
    ComPtr<IOleObject> self(this);
    // As a browser does, the host's own filter has the first turn at every keystroke.
    if (uiHandler_ && uiHandler_->TranslateAccelerator(message, &kCommandGroupMshtml, 0) == S_OK) return S_OK;
    if (message->message == WM_KEYDOWN && message->wParam == VK_F5) {
        // F5 is handled only after the host's handler has declined it.
        Refresh();
        return S_OK;
    }
    // S_FALSE tells the container the keystroke was not used.
    return S_FALSE;
}

HRESULT CPageControl::OnFrameWindowActivate(BOOL activate) {
    if (uiHandler_) uiHandler_->OnFrameWindowActivate(activate);
    return S_OK;
}

HRESULT CPageControl::OnDocWindowActivate(BOOL activate) {
    if (uiHandler_) uiHandler_->OnDocWindowActivate(activate);
    return S_OK;
}

HRESULT CPageControl::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) { return S_OK; }
HRESULT CPageControl::EnableModeless(BOOL) { return S_OK; }

// --- IConnectionPointContainer --------------------------------------------------------------------

HRESULT CPageControl::EnumConnectionPoints(IEnumConnectionPoints** points) {
    if (points) *points = nullptr;
    return E_NOTIMPL;
}

HRESULT CPageControl::FindConnectionPoint(REFIID iid, IConnectionPoint** point) {
    if (!point) return E_POINTER;
    *point = nullptr;
    // Only DWebBrowserEvents2 is offered. Every successful call returns the same connection point
    // with one added reference.
    if (!IsEqualIID(iid, DIID_DWebBrowserEvents2)) return CONNECT_E_NOCONNECTION;
    *point = events_;
    events_->AddRef();
    return S_OK;
}

// --- view focus -------------------------------------------------------------------------------------

void CPageControl::OnViewFocus() {
    // A click into the page makes the control the UI-active object, so keystrokes reach it.
    if (!uiActive_ && inPlaceSite_) ActivateInPlace(true, nullptr, nullptr);
}

}  // namespace pagecontrol
