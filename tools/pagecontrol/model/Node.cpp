#include <new>

#include "HtmlText.h"
#include "PageModel.h"

namespace pagemodel {

const std::wstring* Node::Attribute(std::wstring_view name) const {
    for (const auto& attribute : attributes) {
        if (EqualsIgnoringAsciiCase(attribute.first, name)) return &attribute.second;
    }
    return nullptr;
}

Node::~Node() {
    // The implicit destructor would recurse once per level of a deeply nested page. Instead the
    // descendants are moved into one list and destroyed there, each one already without children.
    try {
        std::vector<std::unique_ptr<Node>> pending;
        while (!children.empty()) {
            pending.push_back(std::move(children.back()));
            children.pop_back();
            while (!pending.empty()) {
                std::unique_ptr<Node> node = std::move(pending.back());
                pending.pop_back();
                for (auto& child : node->children) pending.push_back(std::move(child));
                node->children.clear();
            }
        }
    } catch (const std::bad_alloc&) {
        // Out of memory for the list: the members' own destructors take the rest apart.
    }
}

}  // namespace pagemodel
