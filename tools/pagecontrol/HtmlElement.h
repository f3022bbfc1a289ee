#pragma once
// One element of a page, for the client (IHTMLElement: getAttribute, innerText) and for page
// scripts (id, tagName, innerText get and set, getAttribute). It keeps its document alive; an
// element whose node has left the tree reads as empty.
#include <windows.h>
#include <mshtml.h>

#include "framework/ComPtr.h"
#include "tools/pagecontrol/HtmlDocument.h"

namespace pagecontrol {

class CHtmlElement final : public CScriptObject<IHTMLElementStubs> {
public:
    CHtmlElement(CHtmlDocument* document, pagemodel::Node* node) : document_(document), node_(node) {}

    HRESULT STDMETHODCALLTYPE getAttribute(BSTR name, LONG flags, VARIANT* value) override;
    HRESULT STDMETHODCALLTYPE get_id(BSTR* p) override;
    HRESULT STDMETHODCALLTYPE get_tagName(BSTR* p) override;
    HRESULT STDMETHODCALLTYPE get_innerText(BSTR* p) override;
    HRESULT STDMETHODCALLTYPE put_innerText(BSTR v) override;

protected:
    std::span<const ScriptMember> Members() const override;
    HRESULT Call(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result) override;
    bool IsExtraInterface(REFIID iid) const override { return IsEqualIID(iid, IID_IHTMLElement); }

private:
    pagemodel::Node* Node() const;
    HRESULT SetText(const std::wstring& text);

    ComPtr<CHtmlDocument> document_;
    pagemodel::Node* node_;
};

}  // namespace pagecontrol
