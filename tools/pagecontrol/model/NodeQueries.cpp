/*
 * Tree queries over the parsed page: lookup by id, lookup by tag, and the text of inline scripts.
 * Each one walks the subtree with ForEachDescendant, whose visitor return value decides whether a
 * node's children are visited, so text nodes and script contents are never descended into. Results
 * are raw pointers into the tree and last only as long as those nodes do.
 */
#include "HtmlText.h"
#include "PageModel.h"
#include "TreeWalk.h"

namespace pagemodel {
namespace {

// Inline scripts of other types (templates, JSON data) are not run by browsers either.
bool IsScriptType(const std::wstring* type) {
    // A script with no type attribute runs. So does one whose type is empty or contains one of the
    // three names: "text/javascript" and "application/x-javascript" qualify, and "text/template"
    // does not.
    if (!type) return true;
    std::wstring lower = AsciiLowerCase(CollapseWhitespace(*type));
    return lower.empty() || lower.find(L"javascript") != std::wstring::npos ||
           lower.find(L"jscript") != std::wstring::npos || lower.find(L"ecmascript") != std::wstring::npos;
}

}  // namespace

Node* FindById(Node& root, std::wstring_view id) {
    Node* found = nullptr;
    // An empty id matches nothing, not even an element whose id is "".
    if (id.empty()) return found;
    ForEachDescendant(root, [&](Node& node) {
        // Returning false only skips children, so siblings are still visited after a match; this
        // check makes those visits cost nothing.
        if (found) return false;
        if (node.kind != Node::Kind::Element) return false;
        const std::wstring* value = node.Attribute(L"id");
        if (value && *value == id) found = &node;
        return !found;
    });
    return found;
}

std::vector<Node*> ElementsByTag(Node& root, std::wstring_view tag) {
    // Parsed tags are stored lower-case, so "DIV" finds <div>.
    std::wstring lower = AsciiLowerCase(tag);
    bool all = lower == L"*";
    std::vector<Node*> elements;
    ForEachDescendant(root, [&](Node& node) {
        if (node.kind != Node::Kind::Element) return false;
        if (all || node.tag == lower) elements.push_back(&node);
        return true;
    });
    return elements;
}

std::vector<std::wstring> ScriptBodies(const Node& root) {
    std::vector<std::wstring> bodies;
    ForEachDescendant(root, [&](const Node& node) {
        if (node.kind != Node::Kind::Element) return false;
        // Other elements are descended into, so scripts nested anywhere are found. A script
        // returns false because its content is only its text children.
        if (node.tag != L"script") return true;
        if (!node.Attribute(L"src") && IsScriptType(node.Attribute(L"type"))) {
            std::wstring body;
            for (const auto& child : node.children) {
                // Every text child is joined, so a body split over several text nodes comes back
                // whole.
                if (child->kind == Node::Kind::Text) body += child->text;
            }
            bodies.push_back(std::move(body));
        }
        return false;
    });
    return bodies;
}

}  // namespace pagemodel
