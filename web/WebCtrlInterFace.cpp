/*
 * Implements the site that replaces the WebBrowser control's client site, as the header describes.
 * AttachWebHost reads the control's current site, hands it to SetPreviousSite, and only then
 * installs the host. SetPreviousSite caches the previous site's interfaces, and those cached
 * pointers decide two things: which interfaces QueryInterface admits to, and where each call is
 * forwarded. When a target is missing, each method returns a fixed fallback: the host's own
 * GetHostInfo, S_FALSE, E_NOTIMPL or E_UNEXPECTED. GetExternal gives the page bridge priority over
 * the previous handler.
 */
#include "web/WebCtrlInterFace.h"

#include <exdisp.h>

namespace {

// Used on the paths that do not forward, so a caller never reads an uninitialised out-parameter; a
// null out pointer is tolerated.
template <typename T>
void ClearOut(T** out) {
    if (out) *out = nullptr;
}

// A derived interface is also its bases: fills a missing base from it.
template <typename Base, typename Derived>
void FillBase(ComPtr<Base>& base, const ComPtr<Derived>& derived) {
    // Fills base only when it is empty and derived is set, by static_cast of the derived pointer.
    // For example, a site that answers IOleInPlaceSiteWindowless but refuses IOleInPlaceSiteEx
    // gets previousInPlaceEx_ pointing at its windowless interface.
    if (!base && derived) base = ComPtr<Base>(static_cast<Base*>(derived.Get()));
}

// Asks the previous site for one interface; null when it has none.
template <typename T>
ComPtr<T> Offered(IOleClientSite* site, REFIID iid) {
    // With a null site no query is made and the result stays empty.
    ComPtr<T> result;
    // A refusal holds no reference, whatever it left in the out-parameter.
    if (site && FAILED(site->QueryInterface(iid, reinterpret_cast<void**>(&result)))) result.Detach();
    return result;
}

} // namespace

// The bridge is abandoned rather than deleted, so a page still holding it as window.external keeps
// a live object.
CWebCtrlInterFace::~CWebCtrlInterFace() {
    if (bridge_) bridge_->Abandon();
}

void CWebCtrlInterFace::SetBridge(CJSDispatch* bridge) {
    // Setting the same bridge again returns early, so the bridge in use is not abandoned.
    if (bridge == bridge_) return;
    // A page may still hold the old bridge: it goes with the page's last reference, not before.
    if (bridge_) bridge_->Abandon();
    bridge_ = bridge;
}

// Each call replaces every cached pointer, including with nulls, so passing null forgets the site
// entirely.
void CWebCtrlInterFace::SetPreviousSite(IOleClientSite* site) {
    previousSite_ = ComPtr<IOleClientSite>(site);
    previousHandler_ = Offered<IDocHostUIHandler>(site, IID_IDocHostUIHandler);
    previousWindowless_ = Offered<IOleInPlaceSiteWindowless>(site, IID_IOleInPlaceSiteWindowless);
    previousInPlaceEx_ = Offered<IOleInPlaceSiteEx>(site, IID_IOleInPlaceSiteEx);
    previousInPlace_ = Offered<IOleInPlaceSite>(site, IID_IOleInPlaceSite);
    previousWindow_ = Offered<IOleWindow>(site, IID_IOleWindow);
    previousControlSite_ = Offered<IOleControlSite>(site, IID_IOleControlSite);
    // The fills run from most derived to least derived, so one offered interface can complete the
    // whole chain. For example, if only the windowless interface is offered, it fills Ex, then Ex
    // fills InPlace, then InPlace fills Window. Reversing the order would leave the bases empty.
    FillBase(previousInPlaceEx_, previousWindowless_);
    FillBase(previousInPlace_, previousInPlaceEx_);
    FillBase(previousWindow_, previousInPlace_);
}

HRESULT CWebCtrlInterFace::QueryInterface(REFIID iid, void** object) {
    // An out pointer that cannot be written gets E_INVALIDARG before anything is stored.
    if (IsBadWritePtr(object, sizeof(void*))) return E_INVALIDARG;
    // Every interface is this object's own, whichever of them the caller asks through.
    const struct {
        const IID* iid;
        IUnknown* pointer;
        bool offered;
    } interfaces[] = {
        {&IID_IUnknown, static_cast<IOleClientSite*>(this), true},
        {&IID_IOleClientSite, static_cast<IOleClientSite*>(this), true},
        {&IID_IDocHostUIHandler, static_cast<IDocHostUIHandler*>(this), true},
        {&IID_IOleWindow, static_cast<IOleWindow*>(this), static_cast<bool>(previousWindow_)},
        {&IID_IOleInPlaceSite, static_cast<IOleInPlaceSite*>(this), static_cast<bool>(previousInPlace_)},
        {&IID_IOleInPlaceSiteEx, static_cast<IOleInPlaceSiteEx*>(this), static_cast<bool>(previousInPlaceEx_)},
        {&IID_IOleInPlaceSiteWindowless, static_cast<IOleInPlaceSiteWindowless*>(this),
         static_cast<bool>(previousWindowless_)},
        {&IID_IOleControlSite, static_cast<IOleControlSite*>(this), static_cast<bool>(previousControlSite_)},
    };
    for (const auto& entry : interfaces) {
        if (entry.offered && IsEqualIID(iid, *entry.iid)) {
            *object = entry.pointer;
            // All interfaces share one count, so a reference taken through any of them keeps the
            // whole object alive.
            AddRef();
            return S_OK;
        }
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CWebCtrlInterFace::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&refCount_)); }

// The decremented value is kept in a local because the object may already be deleted when the
// function returns it; a count that reaches 0 deletes the object.
ULONG CWebCtrlInterFace::Release() {
    LONG count = InterlockedDecrement(&refCount_);
    if (count == 0) delete this;
    return static_cast<ULONG>(count);
}

// Without a previous site, saving fails, while ShowObject and OnShowWindow below report S_OK as
// no-ops.
HRESULT CWebCtrlInterFace::SaveObject() {
    return previousSite_ ? previousSite_->SaveObject() : E_FAIL;
}

HRESULT CWebCtrlInterFace::GetMoniker(DWORD assign, DWORD which, IMoniker** moniker) {
    if (previousSite_) return previousSite_->GetMoniker(assign, which, moniker);
    ClearOut(moniker);
    return E_NOTIMPL;
}

HRESULT CWebCtrlInterFace::GetContainer(IOleContainer** container) {
    if (previousSite_) return previousSite_->GetContainer(container);
    ClearOut(container);
    return E_NOINTERFACE;
}

HRESULT CWebCtrlInterFace::ShowObject() {
    return previousSite_ ? previousSite_->ShowObject() : S_OK;
}

HRESULT CWebCtrlInterFace::OnShowWindow(BOOL show) {
    return previousSite_ ? previousSite_->OnShowWindow(show) : S_OK;
}

HRESULT CWebCtrlInterFace::RequestNewObjectLayout() {
    return previousSite_ ? previousSite_->RequestNewObjectLayout() : E_NOTIMPL;
}

HRESULT CWebCtrlInterFace::ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) {
    // Unlike the other handler methods, this one is never forwarded, even when a previous handler
    // exists.
    return S_OK; // handled: the browser shows no menu of its own
}

// A previous handler supplies the whole answer, so the flags below apply only without one. With
// noScroll_ at 1, dwFlags is DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_SCROLL_NO.
HRESULT CWebCtrlInterFace::GetHostInfo(DOCHOSTUIINFO* info) {
    if (previousHandler_) return previousHandler_->GetHostInfo(info);
    if (!info) return E_POINTER;
    info->cbSize = sizeof(DOCHOSTUIINFO);
    info->dwFlags = DOCHOSTUIFLAG_NO3DBORDER | (noScroll_ ? DOCHOSTUIFLAG_SCROLL_NO : 0);
    info->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
    return S_OK;
}

HRESULT CWebCtrlInterFace::ShowUI(DWORD id, IOleInPlaceActiveObject* activeObject,
                                  IOleCommandTarget* commandTarget, IOleInPlaceFrame* frame,
                                  IOleInPlaceUIWindow* document) {
    // Without a handler, S_FALSE tells the browser the host shows no menus or toolbars of its own.
    return previousHandler_ ? previousHandler_->ShowUI(id, activeObject, commandTarget, frame, document) : S_FALSE;
}

HRESULT CWebCtrlInterFace::HideUI() {
    return previousHandler_ ? previousHandler_->HideUI() : E_NOTIMPL;
}

HRESULT CWebCtrlInterFace::UpdateUI() {
    return previousHandler_ ? previousHandler_->UpdateUI() : E_NOTIMPL;
}

HRESULT CWebCtrlInterFace::EnableModeless(BOOL enable) {
    return previousHandler_ ? previousHandler_->EnableModeless(enable) : E_NOTIMPL;
}

HRESULT CWebCtrlInterFace::OnDocWindowActivate(BOOL activate) {
    return previousHandler_ ? previousHandler_->OnDocWindowActivate(activate) : E_NOTIMPL;
}

HRESULT CWebCtrlInterFace::OnFrameWindowActivate(BOOL activate) {
    return previousHandler_ ? previousHandler_->OnFrameWindowActivate(activate) : E_NOTIMPL;
}

HRESULT CWebCtrlInterFace::ResizeBorder(LPCRECT border, IOleInPlaceUIWindow* window, BOOL frameWindow) {
    return previousHandler_ ? previousHandler_->ResizeBorder(border, window, frameWindow) : E_NOTIMPL;
}

HRESULT CWebCtrlInterFace::TranslateAccelerator(LPMSG message, const GUID* group, DWORD command) {
    return previousHandler_ ? previousHandler_->TranslateAccelerator(message, group, command) : E_NOTIMPL;
}

// Without a handler the key is cleared, leaving the browser to use its default option settings.
HRESULT CWebCtrlInterFace::GetOptionKeyPath(LPOLESTR* key, DWORD reserved) {
    if (previousHandler_) return previousHandler_->GetOptionKeyPath(key, reserved);
    ClearOut(key);
    return E_NOTIMPL;
}

HRESULT CWebCtrlInterFace::GetDropTarget(IDropTarget* target, IDropTarget** replacement) {
    if (previousHandler_) {
        HRESULT hr = previousHandler_->GetDropTarget(target, replacement);
        // A handler's S_FALSE reaches the browser as E_FAIL; any other result passes through
        // unchanged.
        return hr == S_FALSE ? E_FAIL : hr;
    }
    ClearOut(replacement);
    return E_NOTIMPL;
}

HRESULT CWebCtrlInterFace::GetExternal(IDispatch** external) {
    // The bridge takes precedence over any external the previous handler offers. A null out
    // pointer is rejected with E_POINTER only on this path; the other paths pass it on or ignore
    // it.
    if (bridge_) {
        if (!external) return E_POINTER;
        *external = bridge_;
        bridge_->AddRef();
        return S_OK;
    }
    if (previousHandler_) return previousHandler_->GetExternal(external);
    ClearOut(external);
    return E_NOTIMPL;
}

// Without a handler, S_FALSE with a null result means the URL is left as it is.
HRESULT CWebCtrlInterFace::TranslateUrl(DWORD translate, LPWSTR url, LPWSTR* translated) {
    if (previousHandler_) return previousHandler_->TranslateUrl(translate, url, translated);
    ClearOut(translated);
    return S_FALSE;
}

// Without a handler, S_FALSE with a null replacement means the data object is used unchanged.
HRESULT CWebCtrlInterFace::FilterDataObject(IDataObject* object, IDataObject** replacement) {
    if (previousHandler_) return previousHandler_->FilterDataObject(object, replacement);
    ClearOut(replacement);
    return S_FALSE;
}

// The in-place calls. The host offers each interface only while the previous site has it, so a
// missing target means the previous site was forgotten after the interface was handed out.
HRESULT CWebCtrlInterFace::GetWindow(HWND* window) {
    if (previousWindow_) return previousWindow_->GetWindow(window);
    // The window is cleared so a caller testing the handle sees no window.
    if (window) *window = nullptr;
    return E_UNEXPECTED;
}

HRESULT CWebCtrlInterFace::ContextSensitiveHelp(BOOL enterMode) {
    return previousWindow_ ? previousWindow_->ContextSensitiveHelp(enterMode) : E_UNEXPECTED;
}

HRESULT CWebCtrlInterFace::CanInPlaceActivate() {
    return previousInPlace_ ? previousInPlace_->CanInPlaceActivate() : E_UNEXPECTED;
}

HRESULT CWebCtrlInterFace::OnInPlaceActivate() {
    return previousInPlace_ ? previousInPlace_->OnInPlaceActivate() : E_UNEXPECTED;
}

HRESULT CWebCtrlInterFace::OnUIActivate() {
    return previousInPlace_ ? previousInPlace_->OnUIActivate() : E_UNEXPECTED;
}

// Only the two interface out-parameters are cleared on failure; the rectangles and frame info are
// left untouched.
HRESULT CWebCtrlInterFace::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                            LPRECT position, LPRECT clip, LPOLEINPLACEFRAMEINFO info) {
    if (previousInPlace_) return previousInPlace_->GetWindowContext(frame, document, position, clip, info);
    ClearOut(frame);
    ClearOut(document);
    return E_UNEXPECTED;
}

HRESULT CWebCtrlInterFace::Scroll(SIZE extent) {
    return previousInPlace_ ? previousInPlace_->Scroll(extent) : E_UNEXPECTED;
}

HRESULT CWebCtrlInterFace::OnUIDeactivate(BOOL undoable) {
    return previousInPlace_ ? previousInPlace_->OnUIDeactivate(undoable) : E_UNEXPECTED;
}

HRESULT CWebCtrlInterFace::OnInPlaceDeactivate() {
    return previousInPlace_ ? previousInPlace_->OnInPlaceDeactivate() : E_UNEXPECTED;
}

HRESULT CWebCtrlInterFace::DiscardUndoState() {
    return previousInPlace_ ? previousInPlace_->DiscardUndoState() : E_UNEXPECTED;
}

HRESULT CWebCtrlInterFace::DeactivateAndUndo() {
    return previousInPlace_ ? previousInPlace_->DeactivateAndUndo() : E_UNEXPECTED;
}

HRESULT CWebCtrlInterFace::OnPosRectChange(LPCRECT position) {
    return previousInPlace_ ? previousInPlace_->OnPosRectChange(position) : E_UNEXPECTED;
}

// The Ex and windowless methods forward to their own cached pointers, which FillBase may have set
// from a more derived interface.
HRESULT CWebCtrlInterFace::OnInPlaceActivateEx(BOOL* noRedraw, DWORD flags) {
    return previousInPlaceEx_ ? previousInPlaceEx_->OnInPlaceActivateEx(noRedraw, flags) : E_UNEXPECTED;
}

HRESULT CWebCtrlInterFace::OnInPlaceDeactivateEx(BOOL noRedraw) {
    return previousInPlaceEx_ ? previousInPlaceEx_->OnInPlaceDeactivateEx(noRedraw) : E_UNEXPECTED;
}

HRESULT CWebCtrlInterFace::RequestUIActivate() {
    return previousInPlaceEx_ ? previousInPlaceEx_->RequestUIActivate() : E_UNEXPECTED;
}

HRESULT CWebCtrlInterFace::CanWindowlessActivate() {
    return previousWindowless_ ? previousWindowless_->CanWindowlessActivate() : E_UNEXPECTED;
}

HRESULT CWebCtrlInterFace::GetCapture() {
    return previousWindowless_ ? previousWindowless_->GetCapture() : E_UNEXPECTED;
}

HRESULT CWebCtrlInterFace::SetCapture(BOOL capture) {
    return previousWindowless_ ? previousWindowless_->SetCapture(capture) : E_UNEXPECTED;
}

HRESULT CWebCtrlInterFace::GetFocus() {
    return previousWindowless_ ? previousWindowless_->GetFocus() : E_UNEXPECTED;
}

HRESULT CWebCtrlInterFace::SetFocus(BOOL focus) {
    return previousWindowless_ ? previousWindowless_->SetFocus(focus) : E_UNEXPECTED;
}

HRESULT CWebCtrlInterFace::GetDC(LPCRECT rect, DWORD flags, HDC* dc) {
    if (previousWindowless_) return previousWindowless_->GetDC(rect, flags, dc);
    // The device context is cleared so a caller cannot go on to release a handle that does not
    // exist.
    if (dc) *dc = nullptr;
    return E_UNEXPECTED;
}

HRESULT CWebCtrlInterFace::ReleaseDC(HDC dc) {
    return previousWindowless_ ? previousWindowless_->ReleaseDC(dc) : E_UNEXPECTED;
}

HRESULT CWebCtrlInterFace::InvalidateRect(LPCRECT rect, BOOL erase) {
    return previousWindowless_ ? previousWindowless_->InvalidateRect(rect, erase) : E_UNEXPECTED;
}

HRESULT CWebCtrlInterFace::InvalidateRgn(HRGN region, BOOL erase) {
    return previousWindowless_ ? previousWindowless_->InvalidateRgn(region, erase) : E_UNEXPECTED;
}

HRESULT CWebCtrlInterFace::ScrollRect(INT dx, INT dy, LPCRECT scroll, LPCRECT clip) {
    return previousWindowless_ ? previousWindowless_->ScrollRect(dx, dy, scroll, clip) : E_UNEXPECTED;
}

HRESULT CWebCtrlInterFace::AdjustRect(LPRECT rect) {
    return previousWindowless_ ? previousWindowless_->AdjustRect(rect) : E_UNEXPECTED;
}

HRESULT CWebCtrlInterFace::OnDefWindowMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
    return previousWindowless_ ? previousWindowless_->OnDefWindowMessage(message, wparam, lparam, result)
                               : E_UNEXPECTED;
}

HRESULT CWebCtrlInterFace::OnControlInfoChanged() {
    return previousControlSite_ ? previousControlSite_->OnControlInfoChanged() : E_UNEXPECTED;
}

HRESULT CWebCtrlInterFace::LockInPlaceActive(BOOL lock) {
    return previousControlSite_ ? previousControlSite_->LockInPlaceActive(lock) : E_UNEXPECTED;
}

// Without a control site, the extended control comes back null with E_UNEXPECTED.
HRESULT CWebCtrlInterFace::GetExtendedControl(IDispatch** extended) {
    if (previousControlSite_) return previousControlSite_->GetExtendedControl(extended);
    ClearOut(extended);
    return E_UNEXPECTED;
}

HRESULT CWebCtrlInterFace::TransformCoords(POINTL* himetric, POINTF* container, DWORD flags) {
    return previousControlSite_ ? previousControlSite_->TransformCoords(himetric, container, flags) : E_UNEXPECTED;
}

HRESULT CWebCtrlInterFace::TranslateAccelerator(MSG* message, DWORD modifiers) {
    return previousControlSite_ ? previousControlSite_->TranslateAccelerator(message, modifiers) : E_UNEXPECTED;
}

HRESULT CWebCtrlInterFace::OnFocus(BOOL gotFocus) {
    return previousControlSite_ ? previousControlSite_->OnFocus(gotFocus) : E_UNEXPECTED;
}

HRESULT CWebCtrlInterFace::ShowPropertyFrame() {
    return previousControlSite_ ? previousControlSite_->ShowPropertyFrame() : E_UNEXPECTED;
}

// The checks run in order and return false at the first failure: control, its IWebBrowser2, host,
// then its IOleObject. The browser pointer is used only as a check that the control is a web
// browser.
bool AttachWebHost(IUnknown* control, CWebCtrlInterFace* host) {
    if (!control) return false;
    ComPtr<IWebBrowser2> browser;
    if (FAILED(control->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&browser)))) return false;
    if (!host) return false;
    ComPtr<IOleObject> object;
    if (FAILED(control->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&object)))) return false;
    ComPtr<IOleClientSite> site;
    // If GetClientSite fails or reports no site, the host keeps whatever previous site it already
    // had and is installed anyway.
    if (SUCCEEDED(object->GetClientSite(&site)) && site) {
        // Attaching twice must not make the host its own previous site.
        if (site.Get() == static_cast<IOleClientSite*>(host)) return true;
        // The previous site is recorded before SetClientSite, so any QueryInterface the control
        // makes while taking the new site already sees the in-place interfaces.
        host->SetPreviousSite(site.Get());
    }
    // The return value reports only whether the control accepted the host; on failure the host
    // still holds the previous site it was given above.
    return SUCCEEDED(object->SetClientSite(static_cast<IOleClientSite*>(host)));
}
