/*
 * Wraps one node of its document's tree for both the client's IHTMLElement calls and page scripts,
 * whose calls reach Call with a DISPID looked up in kElementMembers. Every access first goes
 * through Node(), which asks the document whether the node is still in the tree. Once the node is
 * gone, reads give empty text (or VT_NULL from getAttribute) and writes are ignored. Setting text
 * changes the tree and then tells the host, if there is one.
 */
#include "tools/pagecontrol/HtmlElement.h"

#include "framework/ComSupport.h"

namespace pagecontrol {
namespace {

// DISPIDs start at 1, so none equals DISPID_VALUE (0).
enum ElementMember : DISPID { kInnerText = 1, kInnerHtml, kId, kTagName, kGetAttribute, kValue };
// textContent shares kInnerText, so it reads and writes exactly as innerText does.
constexpr ScriptMember kElementMembers[] = {
    {L"innerText", kInnerText}, {L"innerHTML", kInnerHtml}, {L"textContent", kInnerText}, {L"id", kId},
    {L"tagName", kTagName}, {L"getAttribute", kGetAttribute}, {L"value", kValue},
};

// The length is passed explicitly, so embedded nulls survive. A null out pointer gives E_POINTER,
// and an allocation failure gives E_OUTOFMEMORY.
HRESULT ReturnBstr(BSTR* out, const std::wstring& text) {
    if (!out) return E_POINTER;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

// Upper-cases each character on its own, e.g. "div" becomes "DIV", the form tagName reports.
std::wstring Upper(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(towupper(c));
    return text;
}

}  // namespace

// Yields nullptr once the node has been dropped from the tree, and every caller here checks for
// that before touching the node.
pagemodel::Node* CHtmlElement::Node() const { return document_->Contains(node_) ? node_ : nullptr; }

HRESULT CHtmlElement::SetText(const std::wstring& text) {
    pagemodel::Node* node = Node();
    // Writing to a detached element is a silent no-op that still succeeds, so the calling script
    // carries on.
    if (!node) return S_OK;
    pagemodel::SetInnerText(*node, text);
    // The host is told only after the tree has changed, and only when the document still has one.
    if (IPageHost* host = document_->Host()) host->PageChanged();
    return S_OK;
}

HRESULT CHtmlElement::getAttribute(BSTR name, LONG, VARIANT* value) {
    if (!value) return E_POINTER;
    VariantInit(value);
    pagemodel::Node* node = Node();
    // A null BSTR is read as an empty name. Names are lower-cased before the lookup, so
    // getAttribute("ID") finds the id attribute.
    std::wstring lower = name ? name : L"";
    for (wchar_t& c : lower) c = static_cast<wchar_t>(towlower(c));
    const std::wstring* found = node ? node->Attribute(lower) : nullptr;
    if (!found) {
        // A missing attribute or a detached node gives VT_NULL, whereas get_id gives an empty
        // string.
        V_VT(value) = VT_NULL;
        return S_OK;
    }
    return ReturnText(value, *found);
}

HRESULT CHtmlElement::get_id(BSTR* p) {
    pagemodel::Node* node = Node();
    const std::wstring* id = node ? node->Attribute(L"id") : nullptr;
    return ReturnBstr(p, id ? *id : std::wstring());
}

HRESULT CHtmlElement::get_tagName(BSTR* p) {
    pagemodel::Node* node = Node();
    return ReturnBstr(p, node ? Upper(node->tag) : std::wstring());
}

HRESULT CHtmlElement::get_innerText(BSTR* p) {
    pagemodel::Node* node = Node();
    return ReturnBstr(p, node ? pagemodel::InnerText(*node) : std::wstring());
}

HRESULT CHtmlElement::put_innerText(BSTR v) {
    // SysStringLen copies the whole BSTR; a null BSTR clears the node's text.
    return SetText(v ? std::wstring(v, SysStringLen(v)) : std::wstring());
}

std::span<const ScriptMember> CHtmlElement::Members() const { return kElementMembers; }

HRESULT CHtmlElement::Call(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result) {
    pagemodel::Node* node = Node();
    switch (id) {
    case kInnerText:
    case kInnerHtml:
        // innerHTML is written through the same plain-text path as innerText, so markup in the
        // value is stored as text.
        if (IsPut(flags)) return SetText(ScriptText(ScriptArgument(params, 0)));
        return ReturnText(result, node ? pagemodel::InnerText(*node) : std::wstring());
    case kId:
    case kValue: {
        // value reads the "value" attribute, the same way id reads "id".
        const std::wstring* value = node ? node->Attribute(id == kId ? L"id" : L"value") : nullptr;
        return ReturnText(result, value ? *value : std::wstring());
    }
    case kTagName:
        return ReturnText(result, node ? Upper(node->tag) : std::wstring());
    case kGetAttribute: {
        VARIANT value;
        Bstr name(ScriptText(ScriptArgument(params, 0)));
        // Routing through getAttribute gives scripts the same lower-casing and VT_NULL result as
        // the client.
        HRESULT hr = getAttribute(name.Get(), 0, &value);
        // On success the VARIANT's contents move into result; on failure they are cleared.
        if (SUCCEEDED(hr) && result) *result = value;
        else VariantClear(&value);
        return hr;
    }
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

}  // namespace pagecontrol
