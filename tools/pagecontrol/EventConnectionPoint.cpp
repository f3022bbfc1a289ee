/*
 * Holds the DWebBrowserEvents2 connection point of the page control: Advise stores sinks under
 * increasing cookies, Unadvise removes them, and Fire invokes each one. The container pointer is
 * not counted and lasts only until Detach. Detach also drops every sink, so a point that outlives
 * its control answers with no container and fires to nobody.
 */
#include "tools/pagecontrol/EventConnectionPoint.h"

#include <exdisp.h>
#include <olectl.h>

namespace pagecontrol {

void CEventConnectionPoint::Detach() {
    container_ = nullptr;
    sinks_.clear();
}

void CEventConnectionPoint::Fire(DISPID id, DISPPARAMS& params) {
    // Holds this point alive through the loop, in case a sink releases the control during Invoke.
    ComPtr<IConnectionPoint> self(this);
    // A copy: sinks may come and go while they are called.
    std::vector<Sink> sinks = sinks_;
    for (Sink& sink : sinks) {
        // Each sink's result is ignored, so a failing sink does not stop the others from receiving
        // the event.
        sink.dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    }
}

HRESULT CEventConnectionPoint::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IConnectionPoint)) {
        *object = static_cast<IConnectionPoint*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CEventConnectionPoint::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&refCount_)); }

ULONG CEventConnectionPoint::Release() {
    LONG count = InterlockedDecrement(&refCount_);
    if (count == 0) delete this;
    return static_cast<ULONG>(count);
}

HRESULT CEventConnectionPoint::GetConnectionInterface(IID* iid) {
    if (!iid) return E_POINTER;
    *iid = DIID_DWebBrowserEvents2;
    return S_OK;
}

HRESULT CEventConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container) {
    if (!container) return E_POINTER;
    *container = container_;
    if (!container_) return E_UNEXPECTED;
    container_->AddRef();
    return S_OK;
}

HRESULT CEventConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
    if (!sink || !cookie) return E_POINTER;
    *cookie = 0;
    ComPtr<IDispatch> dispatch;
    // A sink answers the events interface or at least IDispatch.
    if (FAILED(sink->QueryInterface(DIID_DWebBrowserEvents2, reinterpret_cast<void**>(&dispatch))) &&
        FAILED(sink->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)))) {
        return CONNECT_E_CANNOTCONNECT;
    }
    *cookie = nextCookie_++;
    sinks_.push_back({*cookie, std::move(dispatch)});
    return S_OK;
}

HRESULT CEventConnectionPoint::Unadvise(DWORD cookie) {
    for (auto it = sinks_.begin(); it != sinks_.end(); ++it) {
        if (it->cookie == cookie) {
            sinks_.erase(it);
            return S_OK;
        }
    }
    return CONNECT_E_NOCONNECTION;
}

HRESULT CEventConnectionPoint::EnumConnections(IEnumConnections** connections) {
    if (connections) *connections = nullptr;
    return E_NOTIMPL;
}

}  // namespace pagecontrol
