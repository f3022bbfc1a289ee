// Navigation of the stand-in page control: the BeforeNavigate2 question, the fetch, the page shown
// with its events and scripts, clicks on links and buttons, and what a page's scripts ask for.
#include "tools/pagecontrol/PageControl.h"

#include "tools/pagecontrol/NavigationRules.h"

namespace pagecontrol {
namespace {

enum Deferred : WPARAM { kDeferredClose = 1 };

// What the parser accepts of one page: a hostile page costs bounded time and memory.
pagemodel::ParseLimits PageLimits() {
    pagemodel::ParseLimits limits;
    limits.maxChars = 2u << 20;
    limits.maxDepth = 200;
    limits.maxNodes = 100000;
    return limits;
}

std::wstring Decode(const std::string& bytes, unsigned codePage) {
    if (bytes.empty()) return {};
    std::string_view body = bytes;
    if (codePage == CP_UTF8 && body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);
    int size = MultiByteToWideChar(codePage, 0, body.data(), static_cast<int>(body.size()), nullptr, 0);
    std::wstring text(size > 0 ? size : 0, L'\0');
    if (size > 0) MultiByteToWideChar(codePage, 0, body.data(), static_cast<int>(body.size()), text.data(), size);
    return text;
}

const std::wstring* AttributeOf(const pagemodel::Node* node, const wchar_t* name) {
    return node ? node->Attribute(name) : nullptr;
}

}  // namespace

HRESULT CPageControl::BeginNavigation(Navigation navigation) {
    ComPtr<IOleObject> self(this);
    if (document_) navigation.url = ResolveUrl(document_->Url(), navigation.url);
    if (FireBeforeNavigate2(navigation)) return S_OK; // the host said no
    std::wstring code;
    if (IsScriptUrl(navigation.url, &code)) {
        if (document_) document_->RunScriptUrl(code);
        return S_OK;
    }
    PageRequest request;
    request.url = navigation.url;
    request.postData = std::move(navigation.postData);
    request.headers = std::move(navigation.headers);
    StartFetch(request, true);
    return S_OK;
}

void CPageControl::StartFetch(const PageRequest& request, bool announce) {
    ++fetchTag_;
    busy_ = true;
    announceFetch_ = announce;
    if (!view_.Handle()) {
        // No window yet to receive the reply: started once the control is in place.
        pendingStart_ = true;
        pendingRequest_ = request;
        return;
    }
    if (!StartPageFetch(view_.Handle(), WM_PAGE_FETCHED, fetchTag_, request)) {
        busy_ = false;
        FireNavigateError(request.url, static_cast<long>(0x800C0008));
    }
}

void CPageControl::OnPageFetched(WPARAM tag, PageReply* received) {
    std::unique_ptr<PageReply> reply(received);
    if (tag != fetchTag_) return; // stopped or overtaken by a later navigation
    ComPtr<IOleObject> self(this);
    busy_ = false;
    if (reply->status == 0 || reply->status >= 400) {
        long status = reply->status != 0 ? static_cast<long>(reply->status) : static_cast<long>(reply->error);
        if (!FireNavigateError(reply->url, status)) ShowErrorPage(reply->url);
        return;
    }
    ShowPage(*reply, announceFetch_);
}

void CPageControl::ShowPage(const PageReply& reply, bool announce) {
    std::string charset = CharsetOfContentType(reply.contentType);
    if (charset.empty()) charset = pagemodel::DeclaredCharset(std::string_view(reply.body).substr(0, 4096));
    std::wstring text = Decode(reply.body, CodePageForCharset(charset));

    LeaveDocument();
    ComPtr<CHtmlDocument> document;
    document.Attach(new CHtmlDocument(pagemodel::ParseHtml(text, PageLimits()), reply.finalUrl, this));
    document_ = document;
    locationUrl_ = reply.finalUrl;
    view_.Show(&document->Root());
    if (announce) FireNavigateComplete2(reply.finalUrl);
    if (document_.Get() != document.Get()) return; // a handler navigated away or closed the control
    AskHostInfo();
    ComPtr<IDispatch> external;
    external.Attach(ExternalForNewDocument());
    document->StartScripts(external.Get(), view_.Handle());
    if (document_.Get() != document.Get()) return;
    FireTitleChange(document->Title().empty() ? reply.finalUrl : document->Title());
    if (announce && document_.Get() == document.Get()) FireDocumentComplete(reply.finalUrl);
}

IDispatch* CPageControl::ExternalForNewDocument() {
    // Asked once per document, as a browser does; that object is the page's window.external.
    IDispatch* external = nullptr;
    if (uiHandler_ && FAILED(uiHandler_->GetExternal(&external))) external = nullptr;
    return external;
}

void CPageControl::ShowErrorPage(const std::wstring& url) {
    LeaveDocument();
    std::wstring page = L"<html><head><title>无法显示此页</title></head><body><h1>无法显示此页</h1><p>" + url +
                        L"</p></body></html>";
    document_.Attach(new CHtmlDocument(pagemodel::ParseHtml(page), url, this));
    locationUrl_ = url;
    view_.Show(&document_->Root());
}

void CPageControl::LeaveDocument() {
    if (!document_) return;
    ComPtr<CHtmlDocument> document = std::move(document_);
    view_.Show(nullptr);
    document->Close();
}

void CPageControl::OnTargetClicked(const pagemodel::Node* target) {
    if (!document_ || !target || !document_->Contains(target)) return;
    ComPtr<IOleObject> self(this);
    ComPtr<CHtmlDocument> document = document_;
    // Attributes are copied: the handler may rewrite the tree under the node.
    const std::wstring* onclick = AttributeOf(target, L"onclick");
    const std::wstring* hrefValue = AttributeOf(target, L"href");
    const std::wstring* targetValue = AttributeOf(target, L"target");
    bool isLink = target->tag == L"a";
    std::wstring href = hrefValue ? *hrefValue : L"";
    bool hasHref = hrefValue != nullptr;
    std::wstring frame = targetValue ? *targetValue : L"";
    if (onclick && !document->RunHandler(*onclick)) return; // "return false" keeps the link from being followed
    if (!isLink || !hasHref || document_.Get() != document.Get()) return;
    std::wstring url = ResolveUrl(document->Url(), href);
    if (frame == L"_blank" && !IsScriptUrl(url)) {
        OpenNewWindow(url);
        return;
    }
    Navigation navigation;
    navigation.url = url;
    BeginNavigation(std::move(navigation));
}

void CPageControl::OnContextMenu(POINT screen, const pagemodel::Node*) {
    // A browser asks its host first; a host that answers S_OK has dealt with the menu.
    if (uiHandler_ && uiHandler_->ShowContextMenu(CONTEXT_MENU_DEFAULT, &screen, nullptr, nullptr) == S_OK) return;
    LogLine(L"context menu (the stand-in has none to show)");
}

void CPageControl::OnDeferred(WPARAM what) {
    ComPtr<IOleObject> self(this);
    if (what == kDeferredClose) {
        if (FireWindowClosing()) return;
        LogLine(L"window closed by the page: " + locationUrl_);
        LeaveDocument();
    }
}

void CPageControl::NavigateFromPage(const std::wstring& url) {
    Navigation navigation;
    navigation.url = url;
    BeginNavigation(std::move(navigation));
}

void CPageControl::OpenNewWindow(const std::wstring& url) {
    ComPtr<IOleObject> self(this);
    if (FireNewWindow3(url, locationUrl_)) return;
    // A browser would open a window of its own here.
    LogLine(L"new window: " + url);
}

void CPageControl::CloseFromPage() {
    // After the script has returned: the host may destroy the control in its handler.
    if (view_.Handle()) PostMessageW(view_.Handle(), WM_PAGE_DEFERRED, kDeferredClose, 0);
}

void CPageControl::Alert(const std::wstring& text) { LogLine(L"alert: " + text); }

void CPageControl::PageChanged() { view_.Relayout(); }

void CPageControl::Reload() { Refresh(); }

}  // namespace pagecontrol
