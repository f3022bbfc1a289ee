#pragma once
// The page's window object, the global item of its scripts: window, self, external, document,
// location, close(), alert(), open(), navigate(). Cut off from its document when the page is left.
#include "framework/ComPtr.h"
#include "tools/pagecontrol/ScriptObject.h"

namespace pagecontrol {

class CHtmlDocument;

class CScriptWindow final : public CScriptObject<> {
public:
    CScriptWindow(CHtmlDocument* document, IDispatch* external) : document_(document), external_(external) {}
    void Detach();
    CHtmlDocument* Document() const { return document_; }

protected:
    std::span<const ScriptMember> Members() const override;
    HRESULT Call(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result) override;

private:
    CHtmlDocument* document_; // owns this object; cleared by Detach
    ComPtr<IDispatch> external_;
};

// window.location: href (get and set), protocol, host, hostname, port, pathname, search, hash,
// assign(), replace(), reload(), and its text value.
class CScriptLocation final : public CScriptObject<> {
public:
    explicit CScriptLocation(CScriptWindow* window) : window_(window) {}

protected:
    std::span<const ScriptMember> Members() const override;
    HRESULT Call(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result) override;

private:
    ComPtr<CScriptWindow> window_;
};

}  // namespace pagecontrol
