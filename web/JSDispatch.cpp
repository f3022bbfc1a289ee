#include "web/JSDispatch.h"

#include <optional>
#include <string>

#include "web/PageBridgeRules.h"

namespace {

// The page argument at position `position` in call order; DISPPARAMS keeps them last first.
const VARIANT& ArgumentInCallOrder(const DISPPARAMS& params, UINT position) {
    return params.rgvarg[params.cArgs - 1 - position];
}

// The text of one argument. Texts are taken as they are; numbers, Booleans and objects are given
// their text form; values without one (null) are refused.
HRESULT ArgumentText(const DISPPARAMS& params, UINT position, std::wstring& text, UINT* argumentError) {
    const VARIANT& argument = ArgumentInCallOrder(params, position);
    if (V_VT(&argument) == VT_BSTR) {
        text.assign(V_BSTR(&argument) ? V_BSTR(&argument) : L"", SysStringLen(V_BSTR(&argument)));
        return S_OK;
    }
    VARIANT converted;
    VariantInit(&converted);
    HRESULT hr = VariantChangeType(&converted, const_cast<VARIANT*>(&argument), 0, VT_BSTR);
    if (FAILED(hr) || V_VT(&converted) != VT_BSTR) {
        VariantClear(&converted);
        if (argumentError) *argumentError = params.cArgs - 1 - position;
        return DISP_E_TYPEMISMATCH;
    }
    text.assign(V_BSTR(&converted) ? V_BSTR(&converted) : L"", SysStringLen(V_BSTR(&converted)));
    VariantClear(&converted);
    return S_OK;
}

HRESULT ReturnText(VARIANT* result, const std::wstring& text) {
    if (!result) return S_OK; // the caller wants no result
    BSTR value = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    if (!value) return E_OUTOFMEMORY;
    // The caller's variant may already hold a text or an object: give it back before writing ours.
    VariantClear(result);
    V_VT(result) = VT_BSTR;
    V_BSTR(result) = value;
    return S_OK;
}

// Runs one owner operation. The page learns nothing of how the owner fared, so an owner's
// exception ends here: the call still succeeds, with no result.
template <typename Call>
void CallOwner(Call call) noexcept {
    try {
        call();
    } catch (...) {
    }
}

HRESULT InvokeMethod(IJSDispatch* owner, DISPID id, const DISPPARAMS& params, VARIANT* result,
                     UINT* argumentError) {
    if (params.cArgs < RequiredArgumentCount(id)) return DISP_E_BADPARAMCOUNT;
    switch (id) {
    case kMethodApiJihuo:
        if (owner) CallOwner([&] { owner->OnShowBindBtn(); });
        return S_OK;
    case kMethodApiSuccess:
        if (owner) CallOwner([&] { owner->OnApiSuccess(); });
        return S_OK;
    case kMethodApiClose:
        if (owner) CallOwner([&] { owner->OnApiClose(); });
        return S_OK;
    case kMethodCloseWindow:
        if (owner) CallOwner([&] { owner->OnCloseWindow(); });
        return S_OK;
    case kMethodOpenGameWindowNew: {
        // Pages pass four texts; the fourth is not used.
        std::wstring texts[3];
        for (UINT i = 0; i < 3; ++i) {
            HRESULT hr = ArgumentText(params, i, texts[i], argumentError);
            if (FAILED(hr)) return hr;
        }
        if (owner) CallOwner([&] { owner->OnOpenGameWindowNew(texts[0], texts[1], texts[2]); });
        return S_OK;
    }
    case kMethodWdJapi: {
        // Two arguments are command and parameter; any other count makes the last one the command.
        std::wstring command, parameter;
        HRESULT hr = params.cArgs == 2 ? ArgumentText(params, 0, command, argumentError)
                                       : ArgumentText(params, params.cArgs - 1, command, argumentError);
        if (SUCCEEDED(hr) && params.cArgs == 2) hr = ArgumentText(params, 1, parameter, argumentError);
        if (FAILED(hr)) return hr;
        std::optional<std::wstring> text;
        CallOwner([&] { text = RunJapiCommand(owner, command, parameter); });
        return text ? ReturnText(result, *text) : S_OK;
    }
    default:
        return E_NOTIMPL;
    }
}

} // namespace

HRESULT CJSDispatch::QueryInterface(REFIID iid, void** object) {
    if (IsBadWritePtr(object, sizeof(void*))) return E_INVALIDARG;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch)) {
        *object = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CJSDispatch::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&refCount_)); }

ULONG CJSDispatch::Release() {
    LONG count = InterlockedDecrement(&refCount_);
    if (count == 0 && abandoned_) delete this;
    return static_cast<ULONG>(count);
}

void CJSDispatch::Abandon() {
    owner_ = nullptr;
    abandoned_ = true;
    if (refCount_ == 0) delete this;
}

HRESULT CJSDispatch::GetTypeInfoCount(UINT* count) { return E_NOTIMPL; }

HRESULT CJSDispatch::GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) { return E_NOTIMPL; }

HRESULT CJSDispatch::GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT nameCount, LCID locale, DISPID* ids) {
    if (!names || !ids || nameCount == 0 || !names[0]) return E_INVALIDARG;
    std::optional<long> id = FindPageMethod(names[0]);
    if (!id) return E_NOTIMPL;
    ids[0] = *id;
    return S_OK;
}

HRESULT CJSDispatch::Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                            VARIANT* result, EXCEPINFO* exception, UINT* argumentError) {
    DISPPARAMS none = {};
    if (!params) params = &none;
    if (params->cArgs != 0 && !params->rgvarg) return E_INVALIDARG;
    try {
        return InvokeMethod(owner_, id, *params, result, argumentError);
    } catch (...) {
        // Only the argument texts' allocations throw here; nothing may unwind into the script engine.
        return E_OUTOFMEMORY;
    }
}
