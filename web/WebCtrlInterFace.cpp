#include "web/WebCtrlInterFace.h"

#include <exdisp.h>

namespace {

// The previous site's interfaces that the control needs from its container once this host has
// replaced the site: in-place activation, sizing, focus and the control-site notifications.
bool IsForwardedToPreviousSite(REFIID iid) {
    return IsEqualIID(iid, IID_IOleWindow) || IsEqualIID(iid, IID_IOleInPlaceSite) ||
           IsEqualIID(iid, IID_IOleInPlaceSiteEx) || IsEqualIID(iid, IID_IOleInPlaceSiteWindowless) ||
           IsEqualIID(iid, IID_IOleControlSite);
}

template <typename T>
void ClearOut(T** out) {
    if (out) *out = nullptr;
}

} // namespace

CWebCtrlInterFace::~CWebCtrlInterFace() { delete bridge_; }

void CWebCtrlInterFace::SetBridge(CJSDispatch* bridge) {
    if (bridge == bridge_) return;
    delete bridge_;
    bridge_ = bridge;
}

void CWebCtrlInterFace::SetPreviousSite(IOleClientSite* site) {
    previousHandler_.Reset();
    previousSite_ = ComPtr<IOleClientSite>(site);
    if (site) site->QueryInterface(IID_IDocHostUIHandler, reinterpret_cast<void**>(&previousHandler_));
}

HRESULT CWebCtrlInterFace::QueryInterface(REFIID iid, void** object) {
    if (IsBadWritePtr(object, sizeof(void*))) return E_INVALIDARG;
    *object = nullptr;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleClientSite)) {
        *object = static_cast<IOleClientSite*>(this);
    } else if (IsEqualIID(iid, IID_IDocHostUIHandler)) {
        *object = static_cast<IDocHostUIHandler*>(this);
    } else if (previousSite_ && IsForwardedToPreviousSite(iid)) {
        return previousSite_->QueryInterface(iid, object);
    } else {
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG CWebCtrlInterFace::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&refCount_)); }

ULONG CWebCtrlInterFace::Release() {
    LONG count = InterlockedDecrement(&refCount_);
    if (count == 0) delete this;
    return static_cast<ULONG>(count);
}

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
    return S_OK; // handled: the browser shows no menu of its own
}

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

HRESULT CWebCtrlInterFace::GetOptionKeyPath(LPOLESTR* key, DWORD reserved) {
    if (previousHandler_) return previousHandler_->GetOptionKeyPath(key, reserved);
    ClearOut(key);
    return E_NOTIMPL;
}

HRESULT CWebCtrlInterFace::GetDropTarget(IDropTarget* target, IDropTarget** replacement) {
    if (previousHandler_) {
        HRESULT hr = previousHandler_->GetDropTarget(target, replacement);
        return hr == S_FALSE ? E_FAIL : hr;
    }
    ClearOut(replacement);
    return E_NOTIMPL;
}

HRESULT CWebCtrlInterFace::GetExternal(IDispatch** external) {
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

HRESULT CWebCtrlInterFace::TranslateUrl(DWORD translate, LPWSTR url, LPWSTR* translated) {
    if (previousHandler_) return previousHandler_->TranslateUrl(translate, url, translated);
    ClearOut(translated);
    return S_FALSE;
}

HRESULT CWebCtrlInterFace::FilterDataObject(IDataObject* object, IDataObject** replacement) {
    if (previousHandler_) return previousHandler_->FilterDataObject(object, replacement);
    ClearOut(replacement);
    return S_FALSE;
}

bool AttachWebHost(IUnknown* control, CWebCtrlInterFace* host) {
    if (!control) return false;
    ComPtr<IWebBrowser2> browser;
    if (FAILED(control->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&browser)))) return false;
    if (!host) return false;
    ComPtr<IOleObject> object;
    if (FAILED(control->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&object)))) return false;
    ComPtr<IOleClientSite> site;
    if (SUCCEEDED(object->GetClientSite(&site)) && site) {
        // Attaching twice must not make the host its own previous site.
        if (site.Get() == static_cast<IOleClientSite*>(host)) return true;
        host->SetPreviousSite(site.Get());
    }
    return SUCCEEDED(object->SetClientSite(static_cast<IOleClientSite*>(host)));
}
