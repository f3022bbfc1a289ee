#pragma once
// One loaded page: its parsed tree, its address, its script engine and its window.external. It is
// the document object of both the client (IHTMLDocument2: all, tags, the span walk, Script) and the
// page's own scripts (document.getElementById, title, URL).
#include <windows.h>
#include <mshtml.h>

#include <string>

#include "framework/ComPtr.h"
#include "tools/pagecontrol/InterfaceStubs.h"
#include "tools/pagecontrol/PageHost.h"
#include "tools/pagecontrol/PageScript.h"
#include "tools/pagecontrol/ScriptObject.h"
#include "tools/pagecontrol/model/PageModel.h"

namespace pagecontrol {

class CHtmlDocument final : public CScriptObject<IHTMLDocument2Stubs> {
public:
    CHtmlDocument(pagemodel::Document tree, std::wstring url, IPageHost* host);

    pagemodel::Node& Root() { return *tree_.root; }
    const std::wstring& Url() const { return url_; }
    const std::wstring& Title() const { return tree_.title; }
    IPageHost* Host() const { return host_; }
    // True while node still belongs to the tree (a set innerText drops the nodes it replaces).
    bool Contains(const pagemodel::Node* node) const;

    // Starts the page's script engine with its window object and external, and runs the page's
    // inline scripts in order. Without JScript the page stays static.
    void StartScripts(IDispatch* external, HWND window);
    CPageScript* Script() const { return script_.Get(); }
    // Runs an onclick body; false when it returned false (the default action is then skipped).
    bool RunHandler(const std::wstring& body);
    void RunScriptUrl(const std::wstring& code);
    // Cuts the document off its control and ends its scripts (the page is being left).
    void Close();

    // IHTMLDocument2 (what the client reads)
    HRESULT STDMETHODCALLTYPE get_Script(IDispatch** p) override;
    HRESULT STDMETHODCALLTYPE get_all(IHTMLElementCollection** p) override;
    HRESULT STDMETHODCALLTYPE get_title(BSTR* p) override;
    HRESULT STDMETHODCALLTYPE get_URL(BSTR* p) override;
    HRESULT STDMETHODCALLTYPE get_readyState(BSTR* p) override;

protected:
    std::span<const ScriptMember> Members() const override;
    HRESULT Call(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result) override;
    bool IsExtraInterface(REFIID iid) const override;

private:
    ~CHtmlDocument() override;

    pagemodel::Document tree_;
    std::wstring url_;
    IPageHost* host_;
    ComPtr<CPageScript> script_;
    ComPtr<IDispatch> window_;
};

}  // namespace pagecontrol
