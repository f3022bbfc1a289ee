/*
 * Calls a named function of the page's script. It walks from the browser to the document to its
 * script object, looks up the name's dispatch id, and invokes it as a method with each integer
 * packed as a VT_I4 variant, in reverse order.
 */
#include "game/PageScriptCall.h"

#include <mshtml.h>

#include <vector>

#include "framework/ComPtr.h"

HRESULT CallPageFunction(IWebBrowser2* browser, const wchar_t* function, std::initializer_list<int> arguments) {
    if (!browser || !function) return E_POINTER;
    ComPtr<IDispatch> documentDispatch;
    if (FAILED(browser->get_Document(&documentDispatch)) || !documentDispatch) return E_FAIL;
    ComPtr<IHTMLDocument2> document;
    if (FAILED(documentDispatch.As(document))) return E_FAIL;
    ComPtr<IDispatch> script;
    if (FAILED(document->get_Script(&script)) || !script) return E_FAIL;
    DISPID id = 0;
    LPOLESTR name = const_cast<LPOLESTR>(function);
    HRESULT hr = script->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(hr)) return hr;
    // IDispatch takes the arguments last first.
    std::vector<VARIANT> values(arguments.size());
    // Filling from the end: for arguments {5, 7}, 5 lands in values[1] and 7 in values[0], which
    // is the order Invoke expects.
    size_t slot = values.size();
    for (int value : arguments) {
        VARIANT& v = values[--slot];
        VariantInit(&v);
        V_VT(&v) = VT_I4;
        V_I4(&v) = value;
    }
    DISPPARAMS params = {values.data(), nullptr, static_cast<UINT>(values.size()), 0};
    VARIANT result;
    VariantInit(&result);
    hr = script->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
    // The function's return value is not handed back; clearing releases whatever the script
    // returned.
    VariantClear(&result);
    return hr;
}
