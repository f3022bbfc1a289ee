// The stand-in movie player's in-process server: one class, made by DllGetClassObject.
#include <windows.h>
#include <unknwn.h>

#include <new>

#include "tools/moviecontrol/MovieControl.h"

// This counter has external linkage, unlike the ones in the unnamed namespace, so other files can
// count live objects; unloading is allowed only while it is zero.
LONG moduleObjects = 0;

namespace {

// The net count of LockServer(TRUE) calls minus LockServer(FALSE) calls.
LONG serverLocks = 0;

// With MOVIECONTROL_REFUSE set, the class cannot be made: the host then sees no player at all.
bool Refusing() { return GetEnvironmentVariableW(L"MOVIECONTROL_REFUSE", nullptr, 0) > 0; }

class ClassFactory final : public IClassFactory {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
            *object = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The factory is a static object that is never freed, so its count is a fixed pretend value.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        auto* control = new (std::nothrow) MovieControl();
        if (!control) return E_OUTOFMEMORY;
        // On success the caller now holds a reference. The Release below drops the creator's
        // initial one, so the caller's reference is the one keeping the control alive, and a
        // failed QueryInterface leaves nothing to leak.
        HRESULT hr = control->QueryInterface(iid, object);
        control->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
        if (lock) InterlockedIncrement(&serverLocks);
        else InterlockedDecrement(&serverLocks);
        return S_OK;
    }
};

ClassFactory factory;

} // namespace

extern "C" HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    // A wrong CLSID and the refuse switch give the same answer and the same log line.
    if (!IsEqualCLSID(clsid, CLSID_StandInMoviePlayer) || Refusing()) {
        MovieLog("class refused");
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    return factory.QueryInterface(iid, object);
}

// Unload is allowed only when no objects are alive and no locks are held.
extern "C" HRESULT WINAPI DllCanUnloadNow() { return moduleObjects == 0 && serverLocks == 0 ? S_OK : S_FALSE; }
