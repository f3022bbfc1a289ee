#pragma once
// The object a page reaches as window.external. It maps the page's method names to fixed
// identifiers, takes the arguments apart as texts and calls one operation of its owner window.
// Its host (CWebCtrlInterFace) owns it: the page's references do not keep it alive. When the host
// gives it up while a page still holds it, the page's last Release ends it instead.
#include <windows.h>
#include <oaidl.h>

#include "web/IJSDispatch.h"

class CJSDispatch : public IDispatch {
public:
    explicit CJSDispatch(IJSDispatch* owner = nullptr) : owner_(owner) {}
    virtual ~CJSDispatch() = default;
    CJSDispatch(const CJSDispatch&) = delete;
    CJSDispatch& operator=(const CJSDispatch&) = delete;

    void SetOwner(IJSDispatch* owner) { owner_ = owner; }
    IJSDispatch* Owner() const { return owner_; }

    // Called by the host that gives the object up (replaced by another bridge, or the host ends).
    // It calls no owner from then on, since the owner window may go before the page lets go; it is
    // deleted now when no page holds it, else by the page's last Release. Only for objects made
    // with new.
    void Abandon();

    // IUnknown. Until the host gives the object up, Release never deletes: reaching 0 only means
    // no page holds it.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IDispatch. Names are looked up without type information; unknown names and identifiers are
    // answered E_NOTIMPL. Invoke reads its arguments as texts (other values are converted, values
    // without a text form are refused with DISP_E_TYPEMISMATCH) and refuses calls with fewer
    // arguments than the method reads with DISP_E_BADPARAMCOUNT. Otherwise a known method answers
    // S_OK whatever its owner did, an owner's exception included; a text result replaces (and
    // clears) what the caller's result variant held.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT nameCount, LCID locale,
                                            DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override;

    LONG ReferenceCount() const { return refCount_; }

private:
    volatile LONG refCount_ = 0;
    IJSDispatch* owner_; // not owned
    bool abandoned_ = false;
};
