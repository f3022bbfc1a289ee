/*
 * Holds a list of node pointers in document order, taken when the collection is built, plus a
 * reference that keeps the document alive. Each lookup checks again that the node is still in the
 * tree. A dropped node is skipped in an id search and gives null by index, yet length still counts
 * it. item makes a new element wrapper on each call, and tags builds a new, filtered collection.
 * Script calls arrive through Call, where calling the collection itself (DISPID_VALUE) acts like
 * item.
 */
#include "tools/pagecontrol/HtmlElementCollection.h"

#include "tools/pagecontrol/HtmlElement.h"

namespace pagecontrol {
namespace {

enum CollectionMember : DISPID { kLength = 1, kItem, kTags };
constexpr ScriptMember kCollectionMembers[] = {{L"length", kLength}, {L"item", kItem}, {L"tags", kTags}};

// Follows VT_BYREF|VT_VARIANT links, so an argument passed by reference is judged by the value it
// finally points to.
const VARIANT* Plain(const VARIANT* value) {
    while (value && V_VT(value) == (VT_BYREF | VT_VARIANT)) value = V_VARIANTREF(value);
    return value;
}

}  // namespace

HRESULT CHtmlElementCollection::get_length(LONG* p) {
    if (!p) return E_POINTER;
    *p = static_cast<LONG>(nodes_.size());
    return S_OK;
}

HRESULT CHtmlElementCollection::item(VARIANT name, VARIANT index, IDispatch** element) {
    if (!element) return E_POINTER;
    *element = nullptr;
    const VARIANT* key = Plain(&name);
    pagemodel::Node* found = nullptr;
    // A text key is matched against the id attribute. With duplicate ids, the first live node in
    // document order wins.
    if (V_VT(key) == VT_BSTR) {
        std::wstring id = ScriptText(key);
        for (pagemodel::Node* node : nodes_) {
            const std::wstring* value = node->Attribute(L"id");
            if (document_->Contains(node) && value && *value == id) {
                found = node;
                break;
            }
        }
    } else {
        VARIANT number;
        VariantInit(&number);
        // Any other key is converted to a 4-byte integer, e.g. a double 2.0 becomes 2 and VT_EMPTY
        // becomes 0. A key that cannot be converted gives E_INVALIDARG.
        if (FAILED(VariantChangeType(&number, const_cast<VARIANT*>(key), 0, VT_I4))) return E_INVALIDARG;
        LONG at = V_I4(&number);
        // A negative index or one past the end leaves found null: index 5 in a three-node list
        // returns null with S_OK.
        if (at >= 0 && static_cast<size_t>(at) < nodes_.size() && document_->Contains(nodes_[at])) found = nodes_[at];
    }
    if (!found) return S_OK;
    *element = new CHtmlElement(document_.Get(), found);
    return S_OK;
}

HRESULT CHtmlElementCollection::tags(VARIANT tagName, IDispatch** collection) {
    if (!collection) return E_POINTER;
    *collection = nullptr;
    std::wstring tag = ScriptText(Plain(&tagName));
    // The name is lower-cased and compared exactly with the stored tag, so tags("DIV") selects
    // only nodes whose tag is "div".
    for (wchar_t& c : tag) c = static_cast<wchar_t>(towlower(c));
    std::vector<pagemodel::Node*> selected;
    for (pagemodel::Node* node : nodes_) {
        if (node->tag == tag && document_->Contains(node)) selected.push_back(node);
    }
    *collection = new CHtmlElementCollection(document_.Get(), std::move(selected));
    return S_OK;
}

std::span<const ScriptMember> CHtmlElementCollection::Members() const { return kCollectionMembers; }

HRESULT CHtmlElementCollection::Call(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result) {
    switch (id) {
    case kLength:
        // result may be null when the caller wants no value.
        if (result) {
            VariantInit(result);
            V_VT(result) = VT_I4;
            V_I4(result) = static_cast<LONG>(nodes_.size());
        }
        return S_OK;
    // Reached when a script calls the collection itself, as in all(2) or all("x").
    case DISPID_VALUE:
    case kItem: {
        const VARIANT* argument = ScriptArgument(params, 0);
        VARIANT key;
        VariantInit(&key);
        // item takes its key by value, so a copy is made and cleared afterwards. With no argument
        // the key stays VT_EMPTY, which converts to index 0.
        if (argument) VariantCopy(&key, const_cast<VARIANT*>(argument));
        VARIANT none;
        VariantInit(&none);
        ComPtr<IDispatch> element;
        HRESULT hr = item(key, none, &element);
        VariantClear(&key);
        if (FAILED(hr)) return hr;
        return ReturnObject(result, element.Get());
    }
    case kTags: {
        VARIANT key;
        VariantInit(&key);
        if (const VARIANT* argument = ScriptArgument(params, 0)) VariantCopy(&key, const_cast<VARIANT*>(argument));
        ComPtr<IDispatch> selected;
        HRESULT hr = tags(key, &selected);
        VariantClear(&key);
        if (FAILED(hr)) return hr;
        return ReturnObject(result, selected.Get());
    }
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

}  // namespace pagecontrol
