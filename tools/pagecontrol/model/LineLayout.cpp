/*
 * Places words and labels as boxes on the successive lines of a fixed-width column, appending them
 * to the caller's vector. The boxes from lineFirstBox_ onward make up the open line, and EndLine
 * gives them their y once the line's height is known. A pending space or block gap waits until the
 * next Place, so none appears at the start of a line or of the column. x_ and lineTop_ are long
 * long and are compared against the limits before they are narrowed into the int fields of a box.
 */
#include "LineLayout.h"

#include <algorithm>
#include <type_traits>

#include "HtmlText.h"

namespace pagemodel {
namespace {

// Past this height nothing more is laid out, so that positions stay far inside an int.
constexpr long long kMaxColumnHeight = 1LL << 30;

// Chinese, Japanese and Korean text breaks between any two characters.
bool IsIdeographic(wchar_t c) {
    // Casting through the unsigned wchar_t type keeps a signed 16-bit wchar_t from sign-extending.
    // With a 16-bit wchar_t, only the high surrogates of U+20000 to U+3FFFF are tested.
    auto u = static_cast<unsigned long>(static_cast<std::make_unsigned_t<wchar_t>>(c));
    return (u >= 0x1100 && u <= 0x11FF) || (u >= 0x2E80 && u <= 0xA4CF) || (u >= 0xAC00 && u <= 0xD7A3) ||
           (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFFEF) ||
           (sizeof(wchar_t) == 2 ? (u >= 0xD840 && u <= 0xD8BF) : (u >= 0x20000 && u <= 0x3FFFF));
}

bool ContainsIdeographic(std::wstring_view text) {
    return std::any_of(text.begin(), text.end(), IsIdeographic);
}

}  // namespace

// lineFirstBox_ starts at the vector's current size, so boxes that are already in it are not part
// of the first line.
LineLayout::LineLayout(int width, const TextMeasure& measure, std::vector<Box>& boxes)
    : width_(std::max(width, 0)), measure_(measure), boxes_(boxes), lineFirstBox_(boxes.size()) {}

int LineLayout::Measure(TextStyle style, std::wstring_view text) const {
    return std::max(measure_.Width(style, text), 0);
}

void LineLayout::Word(std::wstring_view text, TextStyle style, const Node* target, bool atomic) {
    if (full_ || text.empty()) return;
    int width = Measure(style, text);
    bool ideographic = !atomic && ContainsIdeographic(text);
    if (!LineEmpty()) {
        long long space = pendingSpace_ ? Measure(spaceStyle_, L" ") : 0;
        // For example, with width_ 100, x_ 80, a space of 5 and a word of 20, the total is 105,
        // which does not fit. A plain word then starts a new line, where 0 + 20 fits.
        if (x_ + space + width <= width_) {
            Place(text, style, target, width);
            return;
        }
        // Ideographic text fills the rest of this line; a word starts the next one.
        if (!ideographic) EndLine();
    }
    if (LineEmpty() && indent_ + static_cast<long long>(width) <= width_) {
        Place(text, style, target, width);
        return;
    }
    // Reached for ideographic text that did not fit, and for text wider than the line less the
    // indent.
    PlaceCharacters(text, style, target);
}

void LineLayout::PlaceCharacters(std::wstring_view text, TextStyle style, const Node* target) {
    while (!text.empty() && !full_) {
        // CharacterLength keeps a surrogate pair together.
        std::wstring_view character = text.substr(0, CharacterLength(text));
        text.remove_prefix(character.size());
        int width = Measure(style, character);
        if (!LineEmpty()) {
            long long space = pendingSpace_ ? Measure(spaceStyle_, L" ") : 0;
            if (x_ + space + width > width_) EndLine();
        }
        // On an empty line a character goes in even when it is wider than the line.
        Place(character, style, target, width);
    }
}

void LineLayout::Space(TextStyle style) {
    // Of several spaces in a row, only the style of the first is kept.
    if (LineEmpty() || pendingSpace_) return;
    pendingSpace_ = true;
    spaceStyle_ = style;
}

void LineLayout::LineBreak() {
    if (full_) return;
    if (!LineEmpty()) {
        EndLine();
        return;
    }
    // On an empty line a <br> adds one body line height, after any pending block gap.
    if (!boxes_.empty()) lineTop_ += pendingGap_;
    pendingGap_ = 0;
    lineTop_ += std::max(measure_.LineHeight(TextStyle::Body), 0);
    full_ = lineTop_ > kMaxColumnHeight;
}

void LineLayout::BlockBoundary(int gap) {
    EndLine();
    // Gaps take the larger value rather than the sum, so the end of a paragraph followed by the
    // start of a list leaves one gap.
    pendingGap_ = std::max(pendingGap_, gap);
}

void LineLayout::SetIndent(int indent) {
    // The open line keeps its position; only an empty line moves to the new indent.
    indent_ = std::clamp(indent, 0, width_);
    if (LineEmpty()) x_ = indent_;
}

void LineLayout::Place(std::wstring_view text, TextStyle style, const Node* target, int width) {
    if (LineEmpty()) {
        // The gap between blocks, but none above the first line.
        if (!boxes_.empty()) lineTop_ += pendingGap_;
        pendingGap_ = 0;
        pendingSpace_ = false;
        x_ = indent_;
    }
    int space = pendingSpace_ ? Measure(spaceStyle_, L" ") : 0;
    Box* last = LineEmpty() ? nullptr : &boxes_.back();
    // A piece with the same style and target that starts right where the previous box ends is
    // merged into it, with a literal space in its text and the space's width added.
    if (last && last->style == style && last->target == target && last->x + last->width == x_) {
        if (pendingSpace_) last->text.push_back(L' ');
        last->text.append(text);
        last->width += space + width;
    } else {
        Box box;
        box.x = static_cast<int>(x_ + space);
        box.width = width;
        box.height = std::max(measure_.LineHeight(style), 0);
        box.style = style;
        box.text.assign(text);
        box.target = target;
        boxes_.push_back(std::move(box));
        lineHeight_ = std::max(lineHeight_, boxes_.back().height);
    }
    x_ += space + width;
    pendingSpace_ = false;
}

void LineLayout::EndLine() {
    pendingSpace_ = false;
    if (LineEmpty()) {
        x_ = indent_;
        return;
    }
    // Boxes of different heights on one line share its bottom.
    for (std::size_t i = lineFirstBox_; i < boxes_.size(); ++i) {
        Box& box = boxes_[i];
        box.y = static_cast<int>(lineTop_ + lineHeight_ - box.height);
    }
    lineTop_ += lineHeight_;
    lineHeight_ = 0;
    lineFirstBox_ = boxes_.size();
    x_ = indent_;
    full_ = lineTop_ > kMaxColumnHeight;
}

}  // namespace pagemodel
