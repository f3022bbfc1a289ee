/*
 * Finds the player's name on the portal page by walking the browser's live HTML document through
 * its COM interfaces: the document, its "all" collection, the part of it tagged "span", then each
 * span's "id" attribute. SpanElements narrows the document to spans, HasUserId tests one span and
 * InnerText copies its text. ReadUserSpanText drives them in document order and stops at the first
 * match. Every COM object is held in a ComPtr and every VARIANT in the Variant wrapper, so each
 * early return frees what was taken so far.
 */
#include "web/PageUserName.h"

#include <mshtml.h>

#include "framework/ComPtr.h"
#include "framework/ComSupport.h"

namespace {

constexpr wchar_t kUserSpanId[] = L"usr";

// Frees a VARIANT when it goes.
class Variant {
public:
    // VariantInit sets the type to VT_EMPTY, so VariantClear in the destructor has nothing to free
    // when no value was ever stored.
    Variant() { VariantInit(&value); }
    ~Variant() { VariantClear(&value); }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;
    VARIANT value;
};

ComPtr<IHTMLElementCollection> SpanElements(IWebBrowser2* browser) {
    ComPtr<IDispatch> documentDispatch;
    ComPtr<IHTMLDocument2> document;
    ComPtr<IHTMLElementCollection> all;
    ComPtr<IDispatch> spansDispatch;
    ComPtr<IHTMLElementCollection> spans;
    if (FAILED(browser->get_Document(&documentDispatch)) || !documentDispatch) return spans;
    if (FAILED(documentDispatch.As(document)) || !document) return spans;
    if (FAILED(document->get_all(&all)) || !all) return spans;
    Variant tag;
    V_VT(&tag.value) = VT_BSTR;
    // The tag VARIANT owns this BSTR, and its destructor frees it through VariantClear.
    V_BSTR(&tag.value) = SysAllocString(L"span");
    if (!V_BSTR(&tag.value) || FAILED(all->tags(tag.value, &spansDispatch)) || !spansDispatch) return spans;
    spansDispatch.As(spans);
    return spans;
}

bool HasUserId(IHTMLElement* element) {
    Bstr name(L"id");
    Variant id;
    if (!name.Get() || FAILED(element->getAttribute(name.Get(), 0, &id.value))) return false;
    // A span without the attribute answers null: skipped.
    return V_VT(&id.value) == VT_BSTR && V_BSTR(&id.value) &&
           std::wstring(V_BSTR(&id.value), SysStringLen(V_BSTR(&id.value))) == kUserSpanId;
}

std::optional<std::wstring> InnerText(IHTMLElement* element) {
    BSTR text = nullptr;
    if (FAILED(element->get_innerText(&text))) return std::nullopt;
    // SysStringLen gives the length, so text with embedded nulls is copied whole. A null BSTR
    // counts as empty text, not as a failure.
    std::wstring result = text ? std::wstring(text, SysStringLen(text)) : std::wstring();
    SysFreeString(text);
    return result;
}

} // namespace

std::optional<std::wstring> ReadUserSpanText(IWebBrowser2* browser) {
    if (!browser) return std::nullopt;
    try {
        ComPtr<IHTMLElementCollection> spans = SpanElements(browser);
        if (!spans) return std::nullopt;
        LONG length = 0;
        if (FAILED(spans->get_length(&length))) return std::nullopt;
        for (LONG i = 0; i < length; ++i) {
            // `none` stays VT_EMPTY and is passed as item's second argument.
            Variant index, none;
            V_VT(&index.value) = VT_I4;
            V_I4(&index.value) = i;
            ComPtr<IDispatch> item;
            ComPtr<IHTMLElement> element;
            if (FAILED(spans->item(index.value, none.value, &item)) || !item) continue;
            if (FAILED(item.As(element)) || !element) continue;
            // The first matching span ends the walk even when its text cannot be read, so a later
            // span with the same id is never looked at.
            if (HasUserId(element.Get())) return InnerText(element.Get());
        }
    } catch (...) {
        // A page that cannot be walked leaves the welcome text as it was.
    }
    return std::nullopt;
}
