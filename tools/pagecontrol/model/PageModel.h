#pragma once
// The stand-in page control's model of a page: a small HTML subset parsed into a tree, the tree
// queries that scripts and the client use, and a plain top-to-bottom layout with hit testing.
// No Windows API: built natively under the sanitizers and fuzzed.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pagemodel {

struct Node {
    enum class Kind { Element, Text };
    Kind kind = Kind::Element;
    std::wstring tag;   // elements: lower-case tag name ("#document" for the root)
    std::vector<std::pair<std::wstring, std::wstring>> attributes;  // names lower-case, values decoded
    std::wstring text;  // text nodes: decoded text (raw text for the content of script and style)
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;

    const std::wstring* Attribute(std::wstring_view name) const;  // null when absent
    // Takes the subtree apart without recursion, however deep it is.
    ~Node();
};

// Bounds that keep a hostile page from costing unbounded time or memory.
struct ParseLimits {
    std::size_t maxChars = 4u << 20;  // longer input is cut here
    std::size_t maxDepth = 200;       // deeper elements are attached at this depth
    std::size_t maxNodes = 200000;    // further nodes are dropped
};

struct Document {
    std::unique_ptr<Node> root;  // tag "#document"; never null
    std::wstring title;          // text of the first <title>, white space collapsed
    bool truncated = false;      // a limit was reached
};

// Never fails: malformed markup gives the best tree it can (unclosed and stray tags tolerated,
// void elements, entities &amp; &lt; &gt; &quot; &#39; &#NNN; &#xHH; &nbsp;).
Document ParseHtml(std::wstring_view html, const ParseLimits& limits = {});

// The character set a page declares in <meta charset=...> or <meta http-equiv content=...charset=...>
// within its first bytes, lower-case; empty when none.
std::string DeclaredCharset(std::string_view bytes);

// Text as a browser's innerText gives it (script/style skipped, white space collapsed, block
// elements on lines of their own).
std::wstring InnerText(const Node& node);
// Replaces the children of an element with one text node.
void SetInnerText(Node& node, std::wstring_view text);
Node* FindById(Node& root, std::wstring_view id);
std::vector<Node*> ElementsByTag(Node& root, std::wstring_view tag);  // "*" for all, document order
// Bodies of the inline <script> elements without a src, in document order.
std::vector<std::wstring> ScriptBodies(const Node& root);

// Layout: every visible text run becomes a box on a line; blocks (h1-h6, p, div, li, br, ...)
// start new lines; an <img> shows its alt text; a <button> or <input type=button|submit> its label.
enum class TextStyle { Body, Heading, Link, Button, Image };

class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    virtual int Width(TextStyle style, std::wstring_view text) const = 0;
    virtual int LineHeight(TextStyle style) const = 0;
};

struct Box {
    int x = 0, y = 0, width = 0, height = 0;
    TextStyle style = TextStyle::Body;
    std::wstring text;
    const Node* target = nullptr;  // the <a> or <button>/<input> a click on this box acts on, or null
};

// Lays out the <body> (or the whole document) in a column of the given width; long text wraps
// at spaces, or anywhere for text without spaces (CJK).
std::vector<Box> LayOut(const Node& root, int width, const TextMeasure& measure);
const Box* HitTest(const std::vector<Box>& boxes, int x, int y);

}  // namespace pagemodel
