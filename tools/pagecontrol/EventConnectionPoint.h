#pragma once
// The control's one connection point, DWebBrowserEvents2: keeps the advised sinks and calls them.
#include <windows.h>
#include <ocidl.h>

#include <vector>

#include "framework/ComPtr.h"
#include "tools/pagecontrol/Module.h"

namespace pagecontrol {

class CEventConnectionPoint final : public IConnectionPoint, private ModuleObject {
public:
    // container is the control: not owned, cut off by Detach when the control goes.
    explicit CEventConnectionPoint(IConnectionPointContainer* container) : container_(container) {}
    void Detach();

    // Calls every sink with the event; arguments as DISPPARAMS wants them, last first. A sink may
    // unadvise (or release the control) from inside the call.
    void Fire(DISPID id, DISPPARAMS& params);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* iid) override;
    HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer** container) override;
    HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) override;
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override;
    HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections** connections) override;

private:
    ~CEventConnectionPoint() = default;

    volatile LONG refCount_ = 1;
    IConnectionPointContainer* container_;
    struct Sink {
        DWORD cookie;
        ComPtr<IDispatch> dispatch;
    };
    std::vector<Sink> sinks_;
    DWORD nextCookie_ = 1;
};

}  // namespace pagecontrol
