// Feeds arbitrary markup to the page model: parsing, the text queries, the layout and hit
// testing, and checks what must hold for any page.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/pagecontrol/model/PageModel.h"

using namespace pagemodel;

namespace {

class FixedWidth : public TextMeasure {
public:
    int Width(TextStyle style, std::wstring_view text) const override {
        return static_cast<int>(text.size()) * (style == TextStyle::Heading ? 12 : 7);
    }
    int LineHeight(TextStyle style) const override { return style == TextStyle::Heading ? 24 : 16; }
};

// The first byte chooses how the rest becomes text: one byte a character (markup is mostly
// ASCII), or two bytes a 16-bit unit (surrogates, CJK); and the limits and the column width.
std::wstring Markup(const uint8_t* data, size_t size, bool wide) {
    std::wstring text;
    if (wide) {
        for (size_t i = 0; i + 1 < size; i += 2) text.push_back(static_cast<wchar_t>(data[i] | (data[i + 1] << 8)));
    } else {
        for (size_t i = 0; i < size; ++i) text.push_back(static_cast<wchar_t>(data[i]));
    }
    return text;
}

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    uint8_t mode = data[0];
    uint8_t shape = data[1];
    std::wstring html = Markup(data + 2, size - 2, mode & 1);
    ParseLimits limits;
    if (mode & 2) {
        limits.maxChars = 64 + shape * 16;
        limits.maxDepth = shape % 12;
        limits.maxNodes = 8 + shape;
    }
    Document document = ParseHtml(html, limits);
    Check(document.root != nullptr && document.root->tag == L"#document");
    if (html.size() > limits.maxChars) Check(document.truncated);

    std::vector<Node*> elements = ElementsByTag(*document.root, L"*");
    Check(elements.size() < limits.maxNodes);
    for (Node* element : elements) {
        Check(element->kind == Node::Kind::Element && element->parent != nullptr);
        size_t depth = 0;
        for (const Node* up = element; up->parent; up = up->parent) ++depth;
        Check(depth <= limits.maxDepth + 1);
    }
    ScriptBodies(*document.root);
    FindById(*document.root, L"usr");
    DeclaredCharset(std::string_view(reinterpret_cast<const char*>(data), size));

    // innerText never holds two spaces in a row, nor a space before a line end.
    std::wstring text = InnerText(*document.root);
    Check(text.find(L"  ") == std::wstring::npos && text.find(L" \n") == std::wstring::npos);

    int width = (mode >> 2) * 8;
    FixedWidth measure;
    std::vector<Box> boxes = LayOut(*document.root, width, measure);
    for (const Box& box : boxes) {
        Check(box.x >= 0 && box.y >= 0 && box.width >= 0 && !box.text.empty());
        // Only a single character may stick out of the column.
        Check(box.x + box.width <= width || box.text.size() <= 2 || box.style == TextStyle::Button ||
              box.style == TextStyle::Image);
        if (box.width > 0 && box.height > 0) Check(HitTest(boxes, box.x, box.y) != nullptr);
    }
    if (!elements.empty()) SetInnerText(*elements.back(), L"x");
    return 0;
}
