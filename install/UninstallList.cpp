/*
 * Collects uninstall records in memory and writes them through an MSXML DOM document: a "unist"
 * root holding one Node per record, each with a Name and a Type child. The document is built anew
 * on each Write, so records appended later need another Write.
 */
#include "install/UninstallList.h"

#include <windows.h>
#include <msxml2.h>

#include "framework/ComPtr.h"
#include "framework/ComSupport.h"
#include "install/PathText.h"
#include "install/ShellPaths.h"

namespace {

// The version-independent MSXML DOMDocument and its second interface.
const CLSID kDomDocument = {0xF6D90F11, 0x9C73, 0x11D3, {0xB3, 0x2E, 0x00, 0xC0, 0x4F, 0x99, 0x0B, 0xB4}};
const IID kDomDocument2 = {0x2933BF95, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};

// An element with the given name and text, appended to parent.
bool AppendElement(IXMLDOMDocument2* document, IXMLDOMNode* parent, const wchar_t* name,
                   const std::wstring& text, ComPtr<IXMLDOMNode>& element) {
    // createNode takes the node type as a VARIANT; NODE_ELEMENT given as VT_I4 asks for an
    // element.
    VARIANT type;
    VariantInit(&type);
    type.vt = VT_I4;
    type.lVal = NODE_ELEMENT;
    Bstr elementName(name);
    ComPtr<IXMLDOMNode> created;
    if (FAILED(document->createNode(type, elementName.Get(), nullptr, &created)) || !created) return false;
    // Empty text leaves the element without content, as for the Node wrappers.
    if (!text.empty()) {
        Bstr value(text);
        created->put_text(value.Get());
    }
    ComPtr<IXMLDOMNode> appended;
    if (FAILED(parent->appendChild(created.Get(), &appended))) return false;
    element = appended;
    return true;
}

} // namespace

// Duplicate names are kept, and the order of appending is the order written.
void CUninstallList::Append(const std::wstring& name, int type) {
    if (name.empty()) return;
    records_.push_back(__UNISTINFO{name, type});
}

bool CUninstallList::Write(const std::wstring& installFolder) const {
    ComScope com;
    ComPtr<IXMLDOMDocument2> document;
    if (FAILED(CoCreateInstance(kDomDocument, nullptr, CLSCTX_INPROC_SERVER, kDomDocument2,
                                reinterpret_cast<void**>(&document))) || !document) {
        return false;
    }
    document->put_async(VARIANT_FALSE);
    // resolveExternals is set only when the validation setting was accepted.
    if (SUCCEEDED(document->put_validateOnParse(VARIANT_FALSE))) document->put_resolveExternals(VARIANT_FALSE);

    std::wstring folder = WithTrailingBackslash(installFolder) + L"unist";
    // Only the last level is created: when the install folder itself is missing, the save fails
    // and Write returns false.
    if (!PathExists(folder)) CreateDirectoryW(folder.c_str(), nullptr);
    std::wstring file = folder + L"\\Unist.xml";

    Bstr rootName(L"unist");
    ComPtr<IXMLDOMElement> root;
    if (FAILED(document->createElement(rootName.Get(), &root)) || !root) return false;
    if (FAILED(document->putref_documentElement(root.Get()))) return false;

    for (const __UNISTINFO& record : records_) {
        ComPtr<IXMLDOMNode> node, name, type;
        // A record whose Node cannot be added is skipped; a failed Name or Type leaves that Node
        // incomplete.
        if (!AppendElement(document.Get(), root.Get(), L"Node", L"", node)) continue;
        AppendElement(document.Get(), node.Get(), L"Name", record.Name, name);
        // Type is written in decimal, so kUnistFolder appears as "4".
        AppendElement(document.Get(), node.Get(), L"Type", std::to_wstring(record.Type), type);
    }

    Bstr path(file);
    VARIANT target;
    VariantInit(&target);
    target.vt = VT_BSTR;
    // The VARIANT borrows the BSTR owned by path, which frees it, so no VariantClear follows.
    target.bstrVal = path.Get();
    return SUCCEEDED(document->save(target));
}
