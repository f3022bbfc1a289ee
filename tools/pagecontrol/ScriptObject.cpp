/*
 * Helpers that the CScriptObject subclasses call from their Call methods. ScriptArgument maps a
 * call-order position onto the reversed DISPPARAMS array, and ScriptText turns whatever variant
 * the script passed into text. ReturnText and ReturnObject fill the caller's result variant.
 */
#include "tools/pagecontrol/ScriptObject.h"

#include <oleauto.h>

namespace pagecontrol {

const VARIANT* ScriptArgument(const DISPPARAMS* params, UINT position) {
    if (!params || !params->rgvarg || position >= params->cArgs) return nullptr;
    // A property put carries its value as the one named argument, first in the array.
    if (params->cNamedArgs == 1 && params->rgdispidNamedArgs && params->rgdispidNamedArgs[0] == DISPID_PROPERTYPUT) {
        return position == 0 ? &params->rgvarg[0] : nullptr;
    }
    // rgvarg holds the arguments last to first, so in a three-argument call position 0 is
    // rgvarg[2] and position 2 is rgvarg[0].
    return &params->rgvarg[params->cArgs - 1 - position];
}

std::wstring ScriptText(const VARIANT* value) {
    if (!value) return {};
    if (V_VT(value) == VT_EMPTY || V_VT(value) == VT_NULL) return {};
    if (V_VT(value) == VT_BSTR) return V_BSTR(value) ? std::wstring(V_BSTR(value), SysStringLen(V_BSTR(value))) : std::wstring();
    VARIANT text;
    VariantInit(&text);
    std::wstring out;
    // VARIANT_ALPHABOOL turns booleans into "True"/"False" text rather than numbers; a value that
    // cannot be converted yields empty text.
    if (SUCCEEDED(VariantChangeType(&text, const_cast<VARIANT*>(value), VARIANT_ALPHABOOL, VT_BSTR)) && V_BSTR(&text)) {
        out.assign(V_BSTR(&text), SysStringLen(V_BSTR(&text)));
    }
    VariantClear(&text);
    return out;
}

HRESULT ReturnText(VARIANT* result, const std::wstring& text) {
    if (!result) return S_OK;
    VariantInit(result);
    // The result is initialised before allocating, so on E_OUTOFMEMORY it stays VT_EMPTY; vt
    // becomes VT_BSTR only once the string exists.
    V_BSTR(result) = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    if (!V_BSTR(result)) return E_OUTOFMEMORY;
    V_VT(result) = VT_BSTR;
    return S_OK;
}

HRESULT ReturnObject(VARIANT* result, IDispatch* object) {
    if (!result) return S_OK;
    VariantInit(result);
    if (!object) {
        V_VT(result) = VT_NULL;
        return S_OK;
    }
    V_VT(result) = VT_DISPATCH;
    V_DISPATCH(result) = object;
    // The variant gets its own reference, which whoever clears the result releases; the caller
    // keeps its reference to object.
    object->AddRef();
    return S_OK;
}

}  // namespace pagecontrol
