#pragma once
// A list of a page's elements in document order: document.all and what tags() selects from it.
#include <windows.h>
#include <mshtml.h>

#include <vector>

#include "framework/ComPtr.h"
#include "tools/pagecontrol/HtmlDocument.h"

namespace pagecontrol {

class CHtmlElementCollection final : public CScriptObject<IHTMLElementCollectionStubs> {
public:
    CHtmlElementCollection(CHtmlDocument* document, std::vector<pagemodel::Node*> nodes)
        : document_(document), nodes_(std::move(nodes)) {}

    HRESULT STDMETHODCALLTYPE get_length(LONG* p) override;
    // By index (a number) or by id (a text); an index past the end gives null and S_OK.
    HRESULT STDMETHODCALLTYPE item(VARIANT name, VARIANT index, IDispatch** element) override;
    HRESULT STDMETHODCALLTYPE tags(VARIANT tagName, IDispatch** collection) override;

protected:
    std::span<const ScriptMember> Members() const override;
    HRESULT Call(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result) override;
    bool IsExtraInterface(REFIID iid) const override { return IsEqualIID(iid, IID_IHTMLElementCollection); }

private:
    ComPtr<CHtmlDocument> document_;
    std::vector<pagemodel::Node*> nodes_;
};

}  // namespace pagecontrol
