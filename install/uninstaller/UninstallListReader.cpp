/*
 * Loads the uninstall list through the MSXML DOM and turns each "Node" under the "unist" root into
 * a record with a name and a numeric type. The document is loaded synchronously, with validation
 * and external resolution off, and the root is checked before nodes are selected. A node missing
 * its Name, or with a Type that is not plain digits, is skipped. Records are appended to the
 * caller's vector; what it already held stays.
 */
#include "install/uninstaller/UninstallListReader.h"

#include <windows.h>
#include <msxml2.h>

#include "framework/ComPtr.h"

namespace {

const CLSID kDomDocument = {0xF6D90F11, 0x9C73, 0x11D3, {0xB3, 0x2E, 0x00, 0xC0, 0x4F, 0x99, 0x0B, 0xB4}};

std::wstring ChildText(IXMLDOMNode* node, const wchar_t* name) {
    BSTR query = SysAllocString(name);
    ComPtr<IXMLDOMNode> child;
    HRESULT found = node->selectSingleNode(query, &child);
    SysFreeString(query);
    // selectSingleNode returns S_FALSE when there is no such child; that and any failure give an
    // empty text.
    if (found != S_OK || !child) return {};
    BSTR text = nullptr;
    if (FAILED(child->get_text(&text)) || !text) return {};
    std::wstring value(text, SysStringLen(text));
    SysFreeString(text);
    return value;
}

// Accepts only 1 to 9 decimal digits, so the value stays below 10^9 and fits an int. "12" gives
// 12, while "-1" or " 3" is rejected and leaves type untouched.
bool ParseType(const std::wstring& text, int& type) {
    if (text.empty() || text.size() > 9) return false;
    int value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') return false;
        value = value * 10 + (c - L'0');
    }
    type = value;
    return true;
}

} // namespace

bool ReadUninstallList(const std::wstring& file, std::vector<__UNISTINFO>& records) {
    ComPtr<IXMLDOMDocument> document;
    if (FAILED(CoCreateInstance(kDomDocument, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                                reinterpret_cast<void**>(&document))) || !document) {
        return false;
    }
    // Synchronous loading makes load return only after parsing has ended, so loaded reports on the
    // whole file.
    document->put_async(VARIANT_FALSE);
    document->put_validateOnParse(VARIANT_FALSE);
    document->put_resolveExternals(VARIANT_FALSE);

    VARIANT source;
    VariantInit(&source);
    source.vt = VT_BSTR;
    source.bstrVal = SysAllocString(file.c_str());
    VARIANT_BOOL loaded = VARIANT_FALSE;
    HRESULT result = document->load(source, &loaded);
    VariantClear(&source);
    if (FAILED(result) || loaded != VARIANT_TRUE) return false;

    // A list always has its "unist" root, even when it holds no record.
    ComPtr<IXMLDOMElement> root;
    if (document->get_documentElement(&root) != S_OK || !root) return false;
    BSTR rootName = nullptr;
    bool isList = SUCCEEDED(root->get_tagName(&rootName)) && rootName && std::wstring(rootName) == L"unist";
    SysFreeString(rootName);
    if (!isList) return false;

    BSTR query = SysAllocString(L"/unist/Node");
    ComPtr<IXMLDOMNodeList> nodes;
    result = document->selectNodes(query, &nodes);
    SysFreeString(query);
    if (FAILED(result) || !nodes) return false;

    long count = 0;
    nodes->get_length(&count);
    for (long i = 0; i < count; ++i) {
        ComPtr<IXMLDOMNode> node;
        if (FAILED(nodes->get_item(i, &node)) || !node) continue;
        __UNISTINFO record;
        record.Name = ChildText(node.Get(), L"Name");
        if (record.Name.empty() || !ParseType(ChildText(node.Get(), L"Type"), record.Type)) continue;
        records.push_back(record);
    }
    return true;
}
