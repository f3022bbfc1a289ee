// Builds the tree from the tokens with an explicit stack of open elements, and the few
// implied end tags that simple pages rely on (<p>, <li>, headings, nested <a> and <button>).
#include <algorithm>
#include <initializer_list>
#include <new>
#include <unordered_map>

#include "HtmlText.h"
#include "HtmlTokenizer.h"
#include "PageModel.h"
#include "TagKinds.h"

namespace pagemodel {
namespace {

// Line ends as '\n' and NUL as U+FFFD, as browsers prepare their input; the tokenizer relies on it.
std::wstring PrepareInput(std::wstring_view html) {
    std::wstring prepared;
    prepared.reserve(html.size());
    for (std::size_t i = 0; i < html.size(); ++i) {
        wchar_t c = html[i];
        if (c == L'\r') {
            prepared.push_back(L'\n');
            if (i + 1 < html.size() && html[i + 1] == L'\n') ++i;
        } else {
            prepared.push_back(c == L'\0' ? static_cast<wchar_t>(0xFFFD) : c);
        }
    }
    return prepared;
}

bool IsHeadContent(std::wstring_view tag) {
    return tag == L"html" || tag == L"head" || tag == L"title" || tag == L"meta" || tag == L"link" ||
           tag == L"style" || tag == L"script" || tag == L"base";
}

bool AllWhitespace(std::wstring_view text) {
    return std::all_of(text.begin(), text.end(), [](wchar_t c) { return IsHtmlSpace(c); });
}

class TreeBuilder {
public:
    TreeBuilder(Document& document, const ParseLimits& limits) : document_(document), limits_(limits) {
        open_.push_back(document_.root.get());
    }

    // False once the node limit is reached: nothing more can be added.
    bool Add(Token& token) {
        switch (token.kind) {
        case Token::Kind::StartTag: StartTag(token); break;
        case Token::Kind::EndTag: EndTag(token); break;
        case Token::Kind::Text: Text(token.text); break;
        }
        return !full_;
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    Node* Current() const { return open_.back(); }

    std::size_t TopmostOpen(const std::wstring& tag) const {
        auto found = openAt_.find(tag);
        return found == openAt_.end() || found->second.empty() ? kNone : found->second.back();
    }

    // Pops the element at index and everything opened after it.
    void PopTo(std::size_t index) {
        while (open_.size() > index && open_.size() > 1) {
            openAt_[open_.back()->tag].pop_back();
            open_.pop_back();
        }
    }

    Node* Append(std::unique_ptr<Node> node) {
        if (nodes_ >= limits_.maxNodes) {
            full_ = true;
            document_.truncated = true;
            return nullptr;
        }
        ++nodes_;
        node->parent = Current();
        Current()->children.push_back(std::move(node));
        return Current()->children.back().get();
    }

    void CloseImpliedBy(const std::wstring& tag) {
        if (ClosesParagraph(tag)) {
            std::size_t p = TopmostOpen(L"p");
            if (p != kNone) PopTo(p);
        }
        if (IsHeading(tag) && IsHeading(Current()->tag)) PopTo(open_.size() - 1);
        if (tag == L"li") {
            CloseIfAbove(L"li", {L"ul", L"ol"});
        }
        if (tag == L"a" || tag == L"button") {
            std::size_t open = TopmostOpen(tag);
            if (open != kNone) PopTo(open);
        }
        if (IsTableCell(tag)) {
            CloseIfAbove(L"td", {L"tr", L"table"});
            CloseIfAbove(L"th", {L"tr", L"table"});
        }
        if (tag == L"tr") CloseIfAbove(L"tr", {L"table"});
    }

    // Closes the topmost open element of the tag when it was opened after every boundary.
    void CloseIfAbove(const wchar_t* tag, std::initializer_list<const wchar_t*> boundaries) {
        std::size_t open = TopmostOpen(tag);
        if (open == kNone) return;
        for (const wchar_t* boundary : boundaries) {
            std::size_t at = TopmostOpen(boundary);
            if (at != kNone && at > open) return;
        }
        PopTo(open);
    }

    void StartTag(Token& token) {
        const std::wstring& tag = token.name;
        if (!IsHeadContent(tag)) seenContent_ = true;
        if (tag == L"html" || tag == L"head" || tag == L"body") {
            // A second one adds nothing, as in browsers (which merge its attributes).
            bool& seen = tag == L"html" ? seenHtml_ : tag == L"head" ? seenHead_ : seenBody_;
            if (seen) return;
            seen = true;
        }
        CloseImpliedBy(tag);
        auto element = std::make_unique<Node>();
        element->tag = tag;
        element->attributes = std::move(token.attributes);
        Node* added = Append(std::move(element));
        if (!added) return;
        if (IsRawTextElement(tag)) {
            if (tag == L"title" && !seenTitle_) {
                seenTitle_ = true;
                document_.title = CollapseWhitespace(token.text);
            }
            if (!token.text.empty()) AppendText(*added, std::move(token.text));
            return;
        }
        if (IsVoidElement(tag)) return;
        if (open_.size() >= limits_.maxDepth) {
            // At the deepest level: its content goes to its parent, with it.
            document_.truncated = true;
            return;
        }
        openAt_[tag].push_back(open_.size());
        open_.push_back(added);
    }

    void EndTag(Token& token) {
        const std::wstring& tag = token.name;
        // Content after </body> or </html> still belongs to the body, as in browsers.
        if (tag == L"body" || tag == L"html") return;
        if (tag == L"br") {  // browsers read </br> as <br>
            StartTag(token);
            return;
        }
        std::size_t open = TopmostOpen(tag);
        if (open != kNone) PopTo(open);
    }

    void Text(std::wstring& text) {
        const std::wstring& tag = Current()->tag;
        // White space between the tags of the head is no content; once the page has content,
        // it separates words wherever it is.
        bool headLevel = tag == L"#document" || tag == L"html" || tag == L"head";
        if (AllWhitespace(text) && (tag == L"head" || (headLevel && !seenContent_))) return;
        if (!AllWhitespace(text)) seenContent_ = true;
        AppendText(*Current(), std::move(text));
    }

    void AppendText(Node& parent, std::wstring&& text) {
        if (!parent.children.empty() && parent.children.back()->kind == Node::Kind::Text) {
            parent.children.back()->text += text;
            return;
        }
        if (nodes_ >= limits_.maxNodes) {
            full_ = true;
            document_.truncated = true;
            return;
        }
        ++nodes_;
        auto node = std::make_unique<Node>();
        node->kind = Node::Kind::Text;
        node->text = std::move(text);
        node->parent = &parent;
        parent.children.push_back(std::move(node));
    }

    Document& document_;
    const ParseLimits& limits_;
    std::vector<Node*> open_;  // open_[0] is the root
    // Indexes in open_ of the open elements of each tag, so that end tags and implied ends cost
    // no search through a deep stack.
    std::unordered_map<std::wstring, std::vector<std::size_t>> openAt_;
    std::size_t nodes_ = 1;
    bool full_ = false;
    bool seenContent_ = false;
    bool seenHtml_ = false, seenHead_ = false, seenBody_ = false, seenTitle_ = false;
};

}  // namespace

Document ParseHtml(std::wstring_view html, const ParseLimits& limits) {
    Document document;
    document.root = std::make_unique<Node>();
    document.root->tag = L"#document";
    if (html.size() > limits.maxChars) {
        std::size_t keep = limits.maxChars;
        if (keep > 0 && IsHighSurrogate(html[keep - 1])) --keep;  // never half a pair
        html = html.substr(0, keep);
        document.truncated = true;
    }
    try {
        std::wstring input = PrepareInput(html);
        HtmlTokenizer tokenizer(input);
        TreeBuilder builder(document, limits);
        Token token;
        while (tokenizer.Next(token) && builder.Add(token)) {
        }
    } catch (const std::bad_alloc&) {
        document.truncated = true;  // what was built so far stands
    }
    return document;
}

}  // namespace pagemodel
