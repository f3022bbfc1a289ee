#pragma once
// Document-order visits of a subtree with an explicit stack, so that no walk recurses once per
// level of a deeply nested page.
#include <utility>
#include <vector>

#include "PageModel.h"

namespace pagemodel {

// Calls visit(node) for every descendant of root in document order (not for root itself). When
// visit returns false, the node's own descendants are skipped.
template <typename NodeT, typename Visit>
void ForEachDescendant(NodeT& root, Visit visit) {
    std::vector<std::pair<NodeT*, std::size_t>> stack{{&root, 0}};
    while (!stack.empty()) {
        auto& [node, next] = stack.back();
        if (next >= node->children.size()) {
            stack.pop_back();
            continue;
        }
        NodeT* child = node->children[next++].get();
        if (visit(*child) && !child->children.empty()) stack.emplace_back(child, 0);
    }
}

}  // namespace pagemodel
