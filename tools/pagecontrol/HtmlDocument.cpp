/*
 * Presents a parsed page tree as an HTML document object to native callers and, through Members
 * and Call, to script. StartScripts creates the script window, starts the engine on it, and runs
 * the page's script bodies. Handlers and script URLs later run on that same engine. Element and
 * collection objects are created on demand for each request and point back to this document. Close
 * cuts the host and tears down the engine and the window, and the destructor calls it again. Code
 * that might run after Close has to check script_ and window_.
 */
#include "tools/pagecontrol/HtmlDocument.h"

#include "tools/pagecontrol/HtmlElement.h"
#include "tools/pagecontrol/HtmlElementCollection.h"
#include "tools/pagecontrol/ScriptWindow.h"

namespace pagecontrol {
namespace {

// Numbered from 1, in the order of the names table below, which Members hands to the dispatch
// code.
enum DocumentMember : DISPID { kGetElementById = 1, kGetElementsByTagName, kTitle, kUrl, kAll, kLocation };
constexpr ScriptMember kDocumentMembers[] = {
    {L"getElementById", kGetElementById}, {L"getElementsByTagName", kGetElementsByTagName},
    {L"title", kTitle}, {L"URL", kUrl}, {L"all", kAll}, {L"location", kLocation},
};

HRESULT ReturnBstr(BSTR* out, const std::wstring& text) {
    if (!out) return E_POINTER;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

// Compares by address, so only a node that belongs to this very tree counts, not an equal copy of
// one.
bool ContainsNode(const pagemodel::Node& tree, const pagemodel::Node* node) {
    if (&tree == node) return true;
    for (const auto& child : tree.children) {
        if (ContainsNode(*child, node)) return true;
    }
    return false;
}

}  // namespace

CHtmlDocument::CHtmlDocument(pagemodel::Document tree, std::wstring url, IPageHost* host)
    : tree_(std::move(tree)), url_(std::move(url)), host_(host) {}

CHtmlDocument::~CHtmlDocument() { Close(); }

bool CHtmlDocument::Contains(const pagemodel::Node* node) const {
    return node && tree_.root && ContainsNode(*tree_.root, node);
}

void CHtmlDocument::StartScripts(IDispatch* external, HWND window) {
    auto* scriptWindow = new CScriptWindow(this, external);
    // Attach takes over the new window's first reference instead of adding another one.
    window_.Attach(scriptWindow);
    script_ = CPageScript::Start(window_.Get(), window);
    if (!script_) return;
    for (const std::wstring& body : pagemodel::ScriptBodies(*tree_.root)) {
        if (!script_) break; // a script may have left the page
        script_->Run(body);
    }
}

// Returns false only when the handler ran and gave back a boolean false, as in "return false"; a
// throw, any other value, or no engine all let the default action go on.
bool CHtmlDocument::RunHandler(const std::wstring& body) {
    if (!script_) return true;
    // A local reference, so the engine stays alive even if the handler closes the page and Close
    // clears script_.
    ComPtr<CPageScript> script = script_;
    VARIANT result;
    VariantInit(&result);
    bool ran = script->RunHandler(body, &result);
    bool goOn = !(ran && V_VT(&result) == VT_BOOL && V_BOOL(&result) == VARIANT_FALSE);
    VariantClear(&result);
    return goOn;
}

void CHtmlDocument::RunScriptUrl(const std::wstring& code) {
    if (!script_) return;
    ComPtr<CPageScript> script = script_;
    script->Run(code);
}

// Safe to call twice: after the first call, script_ and window_ are empty and the second call does
// nothing more.
void CHtmlDocument::Close() {
    host_ = nullptr;
    if (script_) {
        // script_ is emptied before Close runs on the engine, so anything re-entered from that
        // call already sees no engine.
        ComPtr<CPageScript> script = std::move(script_);
        script->Close();
    }
    if (window_) {
        static_cast<CScriptWindow*>(window_.Get())->Detach();
        window_.Reset();
    }
}

HRESULT CHtmlDocument::get_Script(IDispatch** p) {
    if (!p) return E_POINTER;
    *p = nullptr;
    // Without an engine the window object still offers what a page's script would see.
    ComPtr<IDispatch> dispatch = script_ ? script_->ScriptDispatch() : window_;
    if (!dispatch) return E_FAIL;
    *p = dispatch.Detach();
    return S_OK;
}

HRESULT CHtmlDocument::get_all(IHTMLElementCollection** p) {
    if (!p) return E_POINTER;
    *p = new CHtmlElementCollection(this, pagemodel::ElementsByTag(*tree_.root, L"*"));
    return S_OK;
}

HRESULT CHtmlDocument::get_title(BSTR* p) { return ReturnBstr(p, tree_.title); }
HRESULT CHtmlDocument::get_URL(BSTR* p) { return ReturnBstr(p, url_); }
// Always reports "complete", because the tree is fully parsed before the document exists.
HRESULT CHtmlDocument::get_readyState(BSTR* p) { return ReturnBstr(p, L"complete"); }

std::span<const ScriptMember> CHtmlDocument::Members() const { return kDocumentMembers; }

bool CHtmlDocument::IsExtraInterface(REFIID iid) const {
    return IsEqualIID(iid, IID_IHTMLDocument2) || IsEqualIID(iid, IID_IHTMLDocument);
}

HRESULT CHtmlDocument::Call(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result) {
    switch (id) {
    case kGetElementById: {
        // An unknown id returns a null object rather than an error, which scripts read as null.
        pagemodel::Node* node = pagemodel::FindById(*tree_.root, ScriptText(ScriptArgument(params, 0)));
        if (!node) return ReturnObject(result, nullptr);
        ComPtr<IDispatch> element;
        element.Attach(new CHtmlElement(this, node));
        return ReturnObject(result, element.Get());
    }
    case kGetElementsByTagName:
    case kAll: {
        // The tag is lowercased, so getElementsByTagName("DIV") finds div elements; "all" uses "*"
        // for every element.
        std::wstring tag = id == kAll ? L"*" : ScriptText(ScriptArgument(params, 0));
        for (wchar_t& c : tag) c = static_cast<wchar_t>(towlower(c));
        ComPtr<IDispatch> collection;
        collection.Attach(new CHtmlElementCollection(this, pagemodel::ElementsByTag(*tree_.root, tag)));
        return ReturnObject(result, collection.Get());
    }
    case kTitle:
        // A script that sets document.title gets success, but the title does not change.
        return IsPut(flags) ? S_OK : ReturnText(result, tree_.title);
    case kUrl:
        return ReturnText(result, url_);
    case kLocation:
        // When a window exists, the call goes to the window's own "location" member, so
        // document.location and window.location behave the same; without a window, only the URL
        // text comes back.
        if (!window_) return ReturnText(result, url_);
        {
            DISPID locationId = 0;
            LPOLESTR name = const_cast<LPOLESTR>(L"location");
            window_->GetIDsOfNames(IID_NULL, &name, 1, 0, &locationId);
            return window_->Invoke(locationId, IID_NULL, 0, flags, params, result, nullptr, nullptr);
        }
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

}  // namespace pagecontrol
