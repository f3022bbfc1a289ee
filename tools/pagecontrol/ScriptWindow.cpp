/*
 * Member tables and dispatch for the page's window and location objects. Each table maps JScript
 * names to ids, and Call switches on those ids. Navigating members resolve the script's text
 * against the document's URL and pass it to the page host. A detached window has no document, so
 * its host calls are skipped while the calls still return S_OK. A location object is created on
 * every read of window.location and reads the window's current document on each call.
 */
#include "tools/pagecontrol/ScriptWindow.h"

#include "tools/pagecontrol/HtmlDocument.h"
#include "tools/pagecontrol/NavigationRules.h"

namespace pagecontrol {
namespace {

// The ids start at 1, so no member takes 0 (DISPID_VALUE), which the location object answers as
// its text value.
enum WindowMember : DISPID {
    kWindow = 1, kSelf, kExternal, kDocument, kLocation, kClose, kAlert, kOpen, kNavigate, kTop, kParent,
};
constexpr ScriptMember kWindowMembers[] = {
    {L"window", kWindow}, {L"self", kSelf}, {L"top", kTop}, {L"parent", kParent},
    {L"external", kExternal}, {L"document", kDocument}, {L"location", kLocation}, {L"close", kClose},
    {L"alert", kAlert}, {L"open", kOpen}, {L"navigate", kNavigate},
};

enum LocationMember : DISPID {
    kHref = 1, kProtocol, kHost, kHostname, kPort, kPathname, kSearch, kHash, kAssign, kReplace, kReload, kToString,
};
constexpr ScriptMember kLocationMembers[] = {
    {L"href", kHref}, {L"protocol", kProtocol}, {L"host", kHost}, {L"hostname", kHostname}, {L"port", kPort},
    {L"pathname", kPathname}, {L"search", kSearch}, {L"hash", kHash}, {L"assign", kAssign},
    {L"replace", kReplace}, {L"reload", kReload}, {L"toString", kToString},
};

}  // namespace

void CScriptWindow::Detach() {
    document_ = nullptr;
    external_.Reset();
}

std::span<const ScriptMember> CScriptWindow::Members() const { return kWindowMembers; }

HRESULT CScriptWindow::Call(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result) {
    // Host is null once Detach has cleared document_, or when the document has none; the members
    // below then do nothing but still succeed.
    IPageHost* host = document_ ? document_->Host() : nullptr;
    switch (id) {
    case kWindow:
    case kSelf:
    case kTop:
    case kParent:
        // All four names give back this same window object.
        return ReturnObject(result, this);
    case kExternal:
        // A host without an external object leaves the page's window.external empty.
        return ReturnObject(result, external_.Get());
    case kDocument:
        return ReturnObject(result, document_);
    case kLocation:
        if (IsPut(flags)) {
            // Setting window.location navigates; a relative text is resolved against the page's
            // own URL first.
            if (host && document_) host->NavigateFromPage(ResolveUrl(document_->Url(), ScriptText(ScriptArgument(params, 0))));
            return S_OK;
        }
        {
            ComPtr<IDispatch> location;
            // Attach takes the constructor's initial reference (refCount_ starts at 1),
            // ReturnObject adds one for the result, and the ComPtr drops its own at scope end, so
            // the script ends up the only owner.
            location.Attach(new CScriptLocation(this));
            return ReturnObject(result, location.Get());
        }
    case kClose:
        if (host) host->CloseFromPage();
        return S_OK;
    case kAlert:
        if (host) host->Alert(ScriptText(ScriptArgument(params, 0)));
        return S_OK;
    case kOpen:
        if (host && document_) host->OpenNewWindow(ResolveUrl(document_->Url(), ScriptText(ScriptArgument(params, 0))));
        // open() always returns null to the script rather than a window object.
        return ReturnObject(result, nullptr);
    case kNavigate:
        if (host && document_) host->NavigateFromPage(ResolveUrl(document_->Url(), ScriptText(ScriptArgument(params, 0))));
        return S_OK;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

std::span<const ScriptMember> CScriptLocation::Members() const { return kLocationMembers; }

HRESULT CScriptLocation::Call(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result) {
    CHtmlDocument* document = window_->Document();
    // With no document, href and the default value read as empty text; every other member, puts
    // included, is ignored with S_OK.
    if (!document) return id == kHref || id == DISPID_VALUE ? ReturnText(result, L"") : S_OK;
    IPageHost* host = document->Host();
    const std::wstring& url = document->Url();
    UrlParts parts = SplitUrl(url);
    // Pathname is the part before the first '?'. Hostname and port split host at its last ':'. For
    // host "a.b:8080", colon is 3, hostname is "a.b" and port is "8080". With no colon, substr(0,
    // npos) keeps the whole host and port is empty.
    std::wstring path = parts.pathAndQuery.substr(0, parts.pathAndQuery.find(L'?'));
    size_t query = parts.pathAndQuery.find(L'?');
    size_t colon = parts.host.rfind(L':');
    switch (id) {
    case DISPID_VALUE:
    case kToString:
        return ReturnText(result, url);
    case kHref:
        if (IsPut(flags)) {
            if (host) host->NavigateFromPage(ResolveUrl(url, ScriptText(ScriptArgument(params, 0))));
            return S_OK;
        }
        return ReturnText(result, url);
    case kAssign:
    // assign and replace navigate in the same way.
    case kReplace:
        if (host) host->NavigateFromPage(ResolveUrl(url, ScriptText(ScriptArgument(params, 0))));
        return S_OK;
    case kReload:
        if (host) host->Reload();
        return S_OK;
    case kProtocol:
        // The protocol keeps the trailing colon, as in browsers: scheme "http" reads as "http:".
        return ReturnText(result, parts.scheme.empty() ? L"" : parts.scheme + L":");
    case kHost:
        return ReturnText(result, parts.host);
    case kHostname:
        return ReturnText(result, parts.host.substr(0, colon));
    case kPort:
        return ReturnText(result, colon == std::wstring::npos ? L"" : parts.host.substr(colon + 1));
    case kPathname:
        return ReturnText(result, path);
    case kSearch:
        // Search and hash include their leading '?' and '#'. The hash is taken from the full URL,
        // not from pathAndQuery.
        return ReturnText(result, query == std::wstring::npos ? L"" : parts.pathAndQuery.substr(query));
    case kHash: {
        size_t hash = url.find(L'#');
        return ReturnText(result, hash == std::wstring::npos ? L"" : url.substr(hash));
    }
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

}  // namespace pagecontrol
