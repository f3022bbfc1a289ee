// innerText as browsers give it for a plainly styled page: white space collapsed as CSS does,
// blocks on lines of their own (a paragraph with an empty line around it), <br> as a line end,
// table cells separated by tabs.
#include <algorithm>

#include "HtmlText.h"
#include "PageModel.h"
#include "TagKinds.h"
#include "TreeWalk.h"

namespace pagemodel {
namespace {

class TextCollector {
public:
    void Text(std::wstring_view text) {
        for (wchar_t c : text) {
            if (IsHtmlSpace(c)) {
                pendingSpace_ = !lineStart_;
                continue;
            }
            Flush();
            out_.push_back(c);
            lineStart_ = false;
        }
    }

    // Line ends that merge with their neighbours and vanish at either end of the text.
    void RequireBreaks(int count) {
        breaks_ = std::max(breaks_, count);
        pendingSpace_ = false;
        lineStart_ = true;
    }

    // A character that always appears: '\n' for <br>, '\t' between table cells.
    void Literal(wchar_t c) {
        pendingSpace_ = false;
        Flush();
        out_.push_back(c);
        lineStart_ = true;
    }

    std::wstring Take() { return std::move(out_); }

private:
    void Flush() {
        if (breaks_ > 0 && !out_.empty()) out_.append(static_cast<std::size_t>(breaks_), L'\n');
        else if (pendingSpace_ && breaks_ == 0) out_.push_back(L' ');
        breaks_ = 0;
        pendingSpace_ = false;
    }

    std::wstring out_;
    int breaks_ = 0;
    bool pendingSpace_ = false;
    bool lineStart_ = true;
};

bool IsHidden(const Node& element) {
    return IsUnrenderedElement(element.tag) || element.Attribute(L"hidden");
}

int BreaksAround(const Node& element) {
    if (element.tag == L"p") return 2;
    return IsBlockElement(element.tag) ? 1 : 0;
}

// What browsers give for an element that is not rendered: its text as written.
std::wstring TextContent(const Node& node) {
    std::wstring text;
    ForEachDescendant(node, [&](const Node& descendant) {
        if (descendant.kind == Node::Kind::Text) text += descendant.text;
        return true;
    });
    return text;
}

}  // namespace

std::wstring InnerText(const Node& node) {
    TextCollector collector;
    if (node.kind == Node::Kind::Text) {
        collector.Text(node.text);
        return collector.Take();
    }
    if (IsHidden(node)) return TextContent(node);

    struct Frame {
        const Node* node;
        std::size_t next;
        bool sawCell;  // a tab goes between the cells of a row
    };
    std::vector<Frame> stack{{&node, 0, false}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next >= frame.node->children.size()) {
            const Node& done = *frame.node;
            stack.pop_back();
            if (stack.empty()) break;
            if (int breaks = BreaksAround(done)) collector.RequireBreaks(breaks);
            continue;
        }
        const Node& child = *frame.node->children[frame.next++];
        if (child.kind == Node::Kind::Text) {
            collector.Text(child.text);
            continue;
        }
        if (IsHidden(child)) continue;
        if (child.tag == L"br") {
            collector.Literal(L'\n');
            continue;
        }
        if (int breaks = BreaksAround(child)) collector.RequireBreaks(breaks);
        if (IsTableCell(child.tag)) {
            if (frame.sawCell) collector.Literal(L'\t');
            frame.sawCell = true;
        }
        stack.push_back({&child, 0, false});
    }
    return collector.Take();
}

void SetInnerText(Node& node, std::wstring_view text) {
    if (node.kind == Node::Kind::Text) {
        node.text.assign(text);
        return;
    }
    node.children.clear();
    auto child = std::make_unique<Node>();
    child->kind = Node::Kind::Text;
    child->text.assign(text);
    child->parent = &node;
    node.children.push_back(std::move(child));
}

}  // namespace pagemodel
