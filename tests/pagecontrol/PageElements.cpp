/*
 * Walks every element of the browser's current document in order and returns the first whose id
 * equals id exactly, or an empty pointer.
 */
#include "tests/pagecontrol/PageElements.h"

#include <string>

ComPtr<IHTMLElement> ElementById(IWebBrowser2* browser, const wchar_t* id) {
    ComPtr<IDispatch> dispatch;
    ComPtr<IHTMLDocument2> document;
    ComPtr<IHTMLElementCollection> all;
    // Any missing browser, document or collection yields an empty pointer rather than an error.
    if (!browser || FAILED(browser->get_Document(&dispatch)) || !dispatch || FAILED(dispatch.As(document)) ||
        FAILED(document->get_all(&all)) || !all) {
        return {};
    }
    LONG length = 0;
    all->get_length(&length);
    for (LONG i = 0; i < length; ++i) {
        VARIANT index, none;
        VariantInit(&index);
        VariantInit(&none);
        V_VT(&index) = VT_I4;
        V_I4(&index) = i;
        ComPtr<IDispatch> item;
        ComPtr<IHTMLElement> element;
        // Items that fail to load or are not elements are skipped.
        if (FAILED(all->item(index, none, &item)) || !item || FAILED(item.As(element))) continue;
        BSTR elementId = nullptr;
        element->get_id(&elementId);
        bool match = elementId && std::wstring(elementId) == id;
        // Freed before the early return so a match leaks no string.
        SysFreeString(elementId);
        if (match) return element;
    }
    return {};
}
