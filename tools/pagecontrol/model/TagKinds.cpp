/*
 * Fixed tag lists that the parser, the text queries and the layout consult. Each is an exact,
 * case-sensitive match against lower-case names, so "BR" matches nothing. Block membership
 * includes paragraph closing, which includes headings, so a tag added to ClosesParagraph also
 * becomes a block element.
 */
#include "TagKinds.h"

#include <algorithm>
#include <initializer_list>

namespace pagemodel {
namespace {

// Linear search over a short list.
bool OneOf(std::wstring_view tag, std::initializer_list<std::wstring_view> names) {
    return std::find(names.begin(), names.end(), tag) != names.end();
}

}  // namespace

bool IsVoidElement(std::wstring_view tag) {
    return OneOf(tag, {L"br", L"img", L"input", L"meta", L"link", L"hr", L"area", L"base", L"col",
                       L"embed", L"param", L"source", L"track", L"wbr"});
}

bool IsRawTextElement(std::wstring_view tag) {
    return OneOf(tag, {L"script", L"style", L"noscript", L"title", L"textarea"});
}

// Of the raw-text elements, only these two decode entities: "&amp;" in a <title> becomes "&",
// while in a <script> it stays as written.
bool DecodesRawText(std::wstring_view tag) { return tag == L"title" || tag == L"textarea"; }

bool IsHeading(std::wstring_view tag) {
    // Exactly two characters: "h1" to "h6" match, while "h7", "h10" and "H1" do not.
    return tag.size() == 2 && tag[0] == L'h' && tag[1] >= L'1' && tag[1] <= L'6';
}

bool ClosesParagraph(std::wstring_view tag) {
    return IsHeading(tag) ||
           OneOf(tag, {L"p", L"div", L"section", L"header", L"footer", L"main", L"aside", L"nav",
                       L"article", L"ul", L"ol", L"dl", L"table", L"form", L"blockquote", L"pre",
                       L"hr", L"center", L"address", L"figure", L"fieldset", L"details"});
}

bool IsBlockElement(std::wstring_view tag) {
    return ClosesParagraph(tag) ||
           OneOf(tag, {L"html", L"body", L"li", L"dt", L"dd", L"tr", L"caption", L"figcaption",
                       L"summary", L"thead", L"tbody", L"tfoot", L"legend"});
}

// Overlaps the raw-text list: <textarea> is raw text but drawn, and <template> is not raw text but
// never drawn.
bool IsUnrenderedElement(std::wstring_view tag) {
    return OneOf(tag, {L"head", L"script", L"style", L"title", L"meta", L"link", L"noscript",
                       L"template", L"base"});
}

bool IsTableCell(std::wstring_view tag) { return tag == L"td" || tag == L"th"; }

}  // namespace pagemodel
