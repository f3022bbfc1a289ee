// Walks the body in document order with an explicit stack and hands its text, labels and block
// boundaries to the line filler.
#include <algorithm>
#include <string>

#include "HtmlText.h"
#include "LineLayout.h"
#include "PageModel.h"
#include "TagKinds.h"
#include "TreeWalk.h"

namespace pagemodel {
namespace {

// Elements that are never rendered are skipped with all their content, and so are elements with a
// hidden attribute of any value.
bool IsHidden(const Node& element) {
    return IsUnrenderedElement(element.tag) || element.Attribute(L"hidden");
}

const Node* FindBody(const Node& root) {
    // Takes the first body element the walk reaches; when there is none, the root itself is laid
    // out.
    if (root.tag == L"body") return &root;
    const Node* body = nullptr;
    ForEachDescendant(root, [&](const Node& node) {
        if (body || node.kind != Node::Kind::Element) return false;
        if (node.tag == L"body") body = &node;
        return !body;
    });
    return body ? body : &root;
}

// The label of <input type=button|submit>; empty for other inputs, which are not drawn.
std::wstring InputLabel(const Node& input) {
    const std::wstring* type = input.Attribute(L"type");
    // Type and value are collapsed before comparing, so type=" Submit " makes a submit button, and
    // one without a value is labelled Submit.
    std::wstring kind = type ? AsciiLowerCase(CollapseWhitespace(*type)) : std::wstring();
    const std::wstring* value = input.Attribute(L"value");
    std::wstring label = value ? CollapseWhitespace(*value) : std::wstring();
    if (kind == L"submit" && label.empty()) return L"Submit";
    return kind == L"button" || kind == L"submit" ? label : std::wstring();
}

// A button is drawn as one label: its text, and the alt text of its images.
std::wstring ButtonLabel(const Node& button) {
    std::wstring text;
    // Alt text is padded with spaces so that "Go<img alt=x>" gives "Go x" once collapsed.
    ForEachDescendant(button, [&](const Node& node) {
        if (node.kind == Node::Kind::Text) {
            text += node.text;
            return false;
        }
        if (IsHidden(node)) return false;
        if (node.tag == L"img") {
            if (const std::wstring* alt = node.Attribute(L"alt")) text += L' ' + *alt + L' ';
        }
        return true;
    });
    return CollapseWhitespace(text);
}

void LayOutText(LineLayout& lines, std::wstring_view text, TextStyle style, const Node* target) {
    // Each run of white space becomes one Space call and each run without it one Word, so "a  b"
    // becomes Word a, Space, Word b.
    std::size_t i = 0;
    while (i < text.size()) {
        if (IsHtmlSpace(text[i])) {
            lines.Space(style);
            while (i < text.size() && IsHtmlSpace(text[i])) ++i;
            continue;
        }
        std::size_t start = i;
        while (i < text.size() && !IsHtmlSpace(text[i])) ++i;
        lines.Word(text.substr(start, i - start), style, target);
    }
}

// One open element. next indexes its next child, style and target are passed on to its text, and
// indentBefore lets Leave restore the indent after a list.
struct Frame {
    const Node* node;
    std::size_t next = 0;
    TextStyle style = TextStyle::Body;
    const Node* target = nullptr;
    int indentBefore = 0;
    int items = 0;  // list items seen, for the numbers of <ol>
};

class PageLayout {
public:
    // The gap between blocks is half a body line, and each list level indents by the width of four
    // body spaces; negative measures count as 0.
    PageLayout(int width, const TextMeasure& measure, std::vector<Box>& boxes)
        : lines_(width, measure, boxes),
          blockGap_(std::max(measure.LineHeight(TextStyle::Body), 0) / 2),
          listIndent_(std::max(measure.Width(TextStyle::Body, L"    "), 0)) {}

    void Run(const Node& body) {
        stack_.push_back(Frame{&body});
        // The walk stops early once the column is full, but Finish still closes the last line.
        while (!stack_.empty() && !lines_.Full()) {
            Frame& frame = stack_.back();
            if (frame.next >= frame.node->children.size()) {
                Leave(frame);
                stack_.pop_back();
                continue;
            }
            const Node& child = *frame.node->children[frame.next++];
            if (child.kind == Node::Kind::Text) {
                LayOutText(lines_, child.text, frame.style, frame.target);
            } else if (!IsHidden(child)) {
                Enter(child);
            }
        }
        lines_.Finish();
    }

private:
    int GapAround(const std::wstring& tag) const {
        return tag == L"p" || IsHeading(tag) || tag == L"ul" || tag == L"ol" || tag == L"blockquote" ? blockGap_ : 0;
    }

    void Enter(const Node& element) {
        Frame& parent = stack_.back();
        const std::wstring& tag = element.tag;
        if (tag == L"br") {
            lines_.LineBreak();
            return;
        }
        if (tag == L"hr") {
            lines_.BlockBoundary(blockGap_);
            return;
        }
        if (tag == L"img") {
            // An image without alt text draws nothing. An input that is not a button gives an
            // empty label, which Word ignores.
            const std::wstring* alt = element.Attribute(L"alt");
            if (alt) lines_.Word(CollapseWhitespace(*alt), TextStyle::Image, parent.target, true);
            return;
        }
        if (tag == L"input") {
            lines_.Word(InputLabel(element), TextStyle::Button, &element, true);
            return;
        }
        if (tag == L"button") {
            lines_.Word(ButtonLabel(element), TextStyle::Button, &element, true);
            return;
        }
        if (IsVoidElement(tag)) return;

        Frame frame{&element};
        frame.style = parent.style;
        frame.target = parent.target;
        frame.indentBefore = lines_.Indent();
        // An <a> is a link only with href or onclick. A heading takes its style only from body
        // text, so a link inside a heading stays a link.
        if (tag == L"a" && (element.Attribute(L"href") || element.Attribute(L"onclick"))) {
            frame.style = TextStyle::Link;
            frame.target = &element;
        } else if (IsHeading(tag) && frame.style == TextStyle::Body) {
            frame.style = TextStyle::Heading;
        }
        if (IsBlockElement(tag)) lines_.BlockBoundary(GapAround(tag));
        if (tag == L"ul" || tag == L"ol") {
            // Nested lists never indent past half the width. With width 400 and listIndent_ 32,
            // the levels go 32, 64 … 192, and the seventh stops at 200.
            lines_.SetIndent(std::min(lines_.Indent() + listIndent_, lines_.Width() / 2));
        }
        if (tag == L"li") {
            // The items of an <ol> are counted in the parent's frame, so the third gets "3."; a
            // bullet is used under any other parent.
            std::wstring marker = parent.node->tag == L"ol" ? std::to_wstring(++parent.items) + L"." : L"\u2022";
            lines_.Word(marker, TextStyle::Body, nullptr, true);
            lines_.Space(TextStyle::Body);
        }
        // A table cell gets a space before and after it; Space adds at most one between two words.
        if (IsTableCell(tag)) lines_.Space(frame.style);
        stack_.push_back(std::move(frame));
    }

    void Leave(const Frame& frame) {
        // The frame being left is still on the stack, so a size of 1 means the body, which adds no
        // boundary.
        if (stack_.size() == 1) return;  // the body itself
        const std::wstring& tag = frame.node->tag;
        if (IsBlockElement(tag)) lines_.BlockBoundary(GapAround(tag));
        if (tag == L"ul" || tag == L"ol") lines_.SetIndent(frame.indentBefore);
        if (IsTableCell(tag)) lines_.Space(frame.style);
    }

    LineLayout lines_;
    int blockGap_;
    int listIndent_;
    std::vector<Frame> stack_;
};

}  // namespace

std::vector<Box> LayOut(const Node& root, int width, const TextMeasure& measure) {
    std::vector<Box> boxes;
    PageLayout(width, measure, boxes).Run(*FindBody(root));
    return boxes;
}

const Box* HitTest(const std::vector<Box>& boxes, int x, int y) {
    // The first box containing the point wins. Edges are half-open, so a point at x + width is
    // outside.
    for (const Box& box : boxes) {
        if (x >= box.x && x - box.x < box.width && y >= box.y && y - box.y < box.height) return &box;
    }
    return nullptr;
}

}  // namespace pagemodel
