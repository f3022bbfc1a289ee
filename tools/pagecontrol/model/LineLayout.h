#pragma once
// Fills lines left to right in a column: words, collapsible spaces, forced line ends and the
// vertical gaps between blocks. Boxes of one style and target that follow each other on a line
// are one box.
#include <string_view>
#include <vector>

#include "PageModel.h"

namespace pagemodel {

class LineLayout {
public:
    LineLayout(int width, const TextMeasure& measure, std::vector<Box>& boxes);

    // A piece of text without white space, or an atomic label (a button's, an image's alt text).
    // It goes to the next line when it does not fit; text that is wider than a whole line, or
    // that is ideographic, is broken between any two characters.
    void Word(std::wstring_view text, TextStyle style, const Node* target, bool atomic = false);
    // White space: one space between the words around it, none at the start of a line.
    void Space(TextStyle style);
    // <br>: ends the line, or leaves an empty one.
    void LineBreak();
    // A block boundary: ends the current line; the next content starts at least gap lower.
    void BlockBoundary(int gap);
    // Left edge of the lines that start from now on.
    void SetIndent(int indent);
    int Indent() const { return indent_; }
    int Width() const { return width_; }
    void Finish() { EndLine(); }
    // The column grew too tall: further content is dropped.
    bool Full() const { return full_; }

private:
    bool LineEmpty() const { return lineFirstBox_ == boxes_.size(); }
    int Measure(TextStyle style, std::wstring_view text) const;
    void Place(std::wstring_view text, TextStyle style, const Node* target, int width);
    void PlaceCharacters(std::wstring_view text, TextStyle style, const Node* target);
    void EndLine();

    int width_;
    const TextMeasure& measure_;
    std::vector<Box>& boxes_;
    int indent_ = 0;
    long long x_ = 0;
    long long lineTop_ = 0;
    int lineHeight_ = 0;
    std::size_t lineFirstBox_ = 0;
    int pendingGap_ = 0;
    bool pendingSpace_ = false;
    TextStyle spaceStyle_ = TextStyle::Body;
    bool full_ = false;
};

}  // namespace pagemodel
