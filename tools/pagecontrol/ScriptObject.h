#pragma once
// The base of the objects that page scripts reach (window, location, document, elements): IDispatch
// over a table of member names, and helpers that read the arguments JScript passes.
#include <windows.h>
#include <oaidl.h>

#include <span>
#include <string>

#include "tools/pagecontrol/Module.h"

namespace pagecontrol {

struct ScriptMember {
    const wchar_t* name;
    DISPID id;
};

// The argument at position (call order) of a call, or null.
const VARIANT* ScriptArgument(const DISPPARAMS* params, UINT position);
// The value as text (numbers converted, null and undefined empty).
std::wstring ScriptText(const VARIANT* value);
// Puts a text or an object into a result variant (no-op for a null result).
HRESULT ReturnText(VARIANT* result, const std::wstring& text);
HRESULT ReturnObject(VARIANT* result, IDispatch* object);

// A dispatch whose members come from a table. Names match as JScript spells them (case-sensitive);
// an unknown name gives DISP_E_UNKNOWNNAME, so the script engine keeps looking elsewhere.
template <typename Base = IDispatch>
class CScriptObject : public Base, private ModuleObject {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsExtraInterface(iid)) {
            *object = static_cast<Base*>(this);
            this->AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refCount_)); }
    ULONG STDMETHODCALLTYPE Release() override {
        LONG count = InterlockedDecrement(&refCount_);
        if (count == 0) delete this;
        return static_cast<ULONG>(count);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (count) *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
        if (info) *info = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        if (!names || !ids || count == 0) return E_INVALIDARG;
        for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
        for (const ScriptMember& member : Members()) {
            if (names[0] && wcscmp(names[0], member.name) == 0) {
                ids[0] = member.id;
                return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
            }
        }
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO*, UINT*) override {
        // Script calls end here: nothing may unwind into the engine.
        try {
            return Call(id, flags, params, result);
        } catch (...) {
            return E_OUTOFMEMORY;
        }
    }

protected:
    CScriptObject() = default;
    virtual ~CScriptObject() = default;
    virtual std::span<const ScriptMember> Members() const = 0;
    virtual HRESULT Call(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result) = 0;
    virtual bool IsExtraInterface(REFIID) const { return false; }

    static bool IsPut(WORD flags) { return (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0; }

private:
    volatile LONG refCount_ = 1;
};

}  // namespace pagecontrol
